#include "SimulatedPic16F877.h"

namespace korvex::sim {

namespace cmd = pic16f87x;

SimulatedPic16F877::SimulatedPic16F877() : IcspWire(pic16f87x::kCommands) {
    EraseProgramMemory();
    EraseConfiguration();
    EraseEeprom();
}

uint16_t* SimulatedPic16F877::Cell(uint16_t address) {
    if (address < kProgramWords) {
        return &program_[address];
    }
    if (address >= kConfigBase && address < kConfigBase + ids_.size()) {
        return &ids_[address - kConfigBase];
    }
    if (address == kConfigWordAddress) {
        return &config_;
    }
    return nullptr;
}

uint16_t SimulatedPic16F877::Word(uint16_t address) const {
    if (address == kDeviceIdAddress) {
        return deviceId_;
    }
    if (address < kProgramWords) {
        return program_[address];
    }
    if (address >= kConfigBase && address < kConfigBase + ids_.size()) {
        return ids_[address - kConfigBase];
    }
    return address == kConfigWordAddress ? config_ : kBlankWord;
}

void SimulatedPic16F877::SetWord(uint16_t address, uint16_t value) {
    if (uint16_t* cell = Cell(address)) {
        *cell = static_cast<uint16_t>(value & 0x3FFF);
        MemoryChanged();
    }
}

void SimulatedPic16F877::SetEepromByte(uint8_t address, uint8_t value) {
    eeprom_[address] = value;
    MemoryChanged();
}

bool SimulatedPic16F877::WriteFailed(uint16_t address) const {
    if (address < kProgramWords) {
        return programFailed_[address];
    }
    return address >= kConfigBase && address <= kConfigWordAddress &&
           configFailed_[address - kConfigBase];
}

void SimulatedPic16F877::SetStuck(uint16_t address) {
    if (address < kProgramWords) {
        stuck_[address] = true;
    }
}

void SimulatedPic16F877::Protect() {
    config_ = kProtectedConfigWord;
    MemoryChanged();
}

uint16_t SimulatedPic16F877::ReadBack(uint16_t address) const {
    if (address >= kProgramWords) {
        return Word(address);
    }
    // CP1:CP0: 00 all, 01 the upper half, 10 the upper 256 words, 11 none.
    const unsigned cp = (config_ >> 4) & 3U;
    const uint16_t firstProtected = cp == 0   ? 0
                                    : cp == 1 ? kProgramWords / 2
                                    : cp == 2 ? kProgramWords - 256
                                              : kProgramWords;
    return address >= firstProtected ? 0 : program_[address];
}

void SimulatedPic16F877::MemoryChanged() {
    ++memoryChanges_;
    Changed();
}

void SimulatedPic16F877::OnEnterProgramming() {
    counter_ = 0;
    pending_ = Pending::None;
    chipEraseStep_ = 0;
}

void SimulatedPic16F877::OnLoad(uint8_t code, uint16_t word) {
    chipEraseStep_ = 0;
    pending_ = Pending::None;
    if (code == cmd::kLoadDataData) {
        dataLatch_ = static_cast<uint8_t>(word & 0xFF);
        latched_ = Latched::Data;
        return;
    }
    if (code == cmd::kLoadConfiguration) {
        counter_ = kConfigBase;
    }
    programLatch_ = word;
    latched_ = Latched::Program;
}

uint16_t SimulatedPic16F877::OnRead(uint8_t code) {
    chipEraseStep_ = 0;
    pending_ = Pending::None;
    if (code == cmd::kReadDataData) {
        // The byte in bits 0-7; bits 8-13 carry nothing, here they read 1.
        const bool hidden = (config_ & 0x0100) == 0; // CPD
        return static_cast<uint16_t>(0x3F00 | (hidden ? 0 : eeprom_[counter_ & 0xFF]));
    }
    return ReadBack(counter_);
}

void SimulatedPic16F877::OnCommand(uint8_t code) {
    const uint8_t step = chipEraseStep_;
    chipEraseStep_ = 0;
    switch (code) {
    case cmd::kChipEraseStep1:
        chipEraseStep_ = 1;
        return;
    case cmd::kChipEraseStep2:
        chipEraseStep_ = step == 1 ? 2 : 0;
        return;
    case cmd::kIncrementAddress:
        pending_ = Pending::None;
        Increment();
        return;
    case cmd::kBulkEraseProgram:
        pending_ = Pending::BulkProgram;
        return;
    case cmd::kBulkEraseData:
        pending_ = Pending::BulkData;
        return;
    case cmd::kBeginEraseProgramming:
        if (step == 2) {
            EraseProgramMemory();
            if (counter_ == kConfigWordAddress) {
                EraseConfiguration();
                EraseEeprom();
            }
            pending_ = Pending::None;
            return;
        }
        Program(true);
        return;
    case cmd::kBeginProgrammingOnly:
        Program(false);
        return;
    default:
        pending_ = Pending::None;
        return;
    }
}

void SimulatedPic16F877::Increment() {
    const uint16_t space = counter_ & kConfigBase;
    counter_ = static_cast<uint16_t>(space | ((counter_ + 1) & 0x1FFF));
}

void SimulatedPic16F877::Program(bool eraseFirst) {
    if (pending_ == Pending::BulkProgram) {
        EraseProgramMemory();
        if (counter_ >= kConfigBase) {
            EraseConfiguration();
        }
    } else if (pending_ == Pending::BulkData) {
        EraseEeprom();
    } else if (latched_ == Latched::Data) {
        const uint8_t address = counter_ & 0xFF;
        uint8_t& cell = eeprom_[address];
        cell = eraseFirst ? dataLatch_ : static_cast<uint8_t>(cell & dataLatch_);
        eepromFailed_[address] = cell != dataLatch_;
        lastWrite_ = {true, true, address};
    } else if (uint16_t* cell = Cell(counter_)) {
        const bool worn = counter_ < kProgramWords && stuck_[counter_];
        if (worn) {
            *cell = eraseFirst ? kBlankWord : *cell; // erased, but no bit can be cleared
        } else {
            *cell = eraseFirst ? programLatch_ : static_cast<uint16_t>(*cell & programLatch_);
        }
        const bool failed = *cell != programLatch_;
        if (counter_ < kProgramWords) {
            programFailed_[counter_] = failed;
        } else {
            configFailed_[counter_ - kConfigBase] = failed;
        }
        lastWrite_ = {true, false, counter_};
    } else {
        pending_ = Pending::None;
        return; // no memory here: nothing changed
    }
    pending_ = Pending::None;
    MemoryChanged();
}

void SimulatedPic16F877::EraseProgramMemory() {
    program_.fill(kBlankWord);
    programFailed_.reset();
    MemoryChanged();
}

void SimulatedPic16F877::EraseConfiguration() {
    ids_.fill(kBlankWord);
    config_ = kBlankWord;
    configFailed_.reset();
    MemoryChanged();
}

void SimulatedPic16F877::EraseEeprom() {
    eeprom_.fill(kBlankByte);
    eepromFailed_.reset();
    MemoryChanged();
}

} // namespace korvex::sim
