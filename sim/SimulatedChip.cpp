// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedChip.h"

namespace korvex::sim {

namespace {

CommandTable CommandsOf(const Device& device) {
    if (device.algorithm == Algorithm::Pic16F87xA) {
        return pic16f87xa::kCommands;
    }
    return pic16f87x::kCommands;
}

} // namespace

SimulatedChip::SimulatedChip(const Device& device)
    : IcspWire(CommandsOf(device)), device_(&device) {
    SetDevice(device);
}

void SimulatedChip::SetDevice(const Device& device) {
    device_ = &device;
    SetCommands(CommandsOf(device));
    deviceId_ = device.id;
    stuck_.reset();
    latches_.fill(kBlankWord);
    loadedLatches_ = 0;
    programming_ = false;
    pending_ = Pending::None;
    chipEraseStep_ = 0;
    lastWrite_ = {};
    EraseProgramMemory();
    EraseConfiguration();
    EraseEeprom();
}

uint16_t SimulatedChip::ProtectedConfigWord() const {
    // The PIC16F87X: CP1:CP0 00 twice; the PIC16F87XA: CP clear. CPD clear on both.
    return Latching() ? 0x3FFF & ~0x2000 & ~0x0100 : 0x3FFF & ~0x3030 & ~0x0100;
}

uint16_t* SimulatedChip::Cell(uint16_t address) {
    if (address < ProgramWords()) {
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

uint16_t SimulatedChip::Word(uint16_t address) const {
    if (address == kDeviceIdAddress) {
        return deviceId_;
    }
    if (address < ProgramWords()) {
        return program_[address];
    }
    if (address >= kConfigBase && address < kConfigBase + ids_.size()) {
        return ids_[address - kConfigBase];
    }
    return address == kConfigWordAddress ? config_ : kBlankWord;
}

void SimulatedChip::SetWord(uint16_t address, uint16_t value) {
    if (uint16_t* cell = Cell(address)) {
        *cell = static_cast<uint16_t>(value & 0x3FFF);
        MemoryChanged();
    }
}

uint8_t SimulatedChip::EepromByte(uint8_t address) const {
    return address < EepromBytes() ? eeprom_[address] : kBlankByte;
}

void SimulatedChip::SetEepromByte(uint8_t address, uint8_t value) {
    if (address < EepromBytes()) {
        eeprom_[address] = value;
        MemoryChanged();
    }
}

bool SimulatedChip::WriteFailed(uint16_t address) const {
    if (address < kMostProgramWords) {
        return programFailed_[address];
    }
    return address >= kConfigBase && address <= kConfigWordAddress &&
           configFailed_[address - kConfigBase];
}

void SimulatedChip::SetStuck(uint16_t address) {
    if (address < kMostProgramWords) {
        stuck_[address] = true;
    }
}

void SimulatedChip::Protect() {
    config_ = ProtectedConfigWord();
    MemoryChanged();
}

uint16_t SimulatedChip::ReadBack(uint16_t address) const {
    if (address >= ProgramWords()) {
        return Word(address);
    }
    const uint16_t words = ProgramWords();
    uint16_t firstProtected = words;
    if (Latching()) {
        firstProtected = (config_ & 0x2000) == 0 ? 0 : words; // CP
    } else {
        // CP1:CP0: 00 all, 01 the upper half, 10 the upper 256 words, 11 none.
        const unsigned cp = (config_ >> 4) & 3U;
        firstProtected = cp == 0   ? 0
                         : cp == 1 ? static_cast<uint16_t>(words / 2)
                         : cp == 2 ? static_cast<uint16_t>(words - 256)
                                   : words;
    }
    return address >= firstProtected ? 0 : program_[address];
}

void SimulatedChip::MemoryChanged() {
    ++memoryChanges_;
    Changed();
}

void SimulatedChip::OnEnterProgramming() {
    counter_ = 0;
    pending_ = Pending::None;
    chipEraseStep_ = 0;
    programming_ = false;
}

void SimulatedChip::OnLoad(uint8_t code, uint16_t word) {
    chipEraseStep_ = 0;
    pending_ = Pending::None;
    if (code == pic16f87x::kLoadDataData) { // the same code on the PIC16F87XA
        dataLatch_ = static_cast<uint8_t>(word & 0xFF);
        latched_ = Latched::Data;
        return;
    }
    if (code == pic16f87x::kLoadConfiguration) {
        counter_ = kConfigBase;
    }
    latched_ = Latched::Program;
    if (Latching()) {
        const unsigned latch = counter_ & (kLatches - 1);
        latches_[latch] = word;
        loadedLatches_ = static_cast<uint8_t>(loadedLatches_ | (1U << latch));
        return;
    }
    programLatch_ = word;
}

uint16_t SimulatedChip::OnRead(uint8_t code) {
    chipEraseStep_ = 0;
    pending_ = Pending::None;
    if (code == pic16f87x::kReadDataData) {
        // The byte in bits 0-7; bits 8-13 carry nothing, here they read 1.
        const bool hidden = (config_ & 0x0100) == 0; // CPD
        return static_cast<uint16_t>(0x3F00 | (hidden ? 0 : EepromCell()));
    }
    return ReadBack(counter_);
}

void SimulatedChip::OnCommand(uint8_t code) {
    if (Latching()) {
        OnCommand87xa(code);
    } else {
        OnCommand87x(code);
    }
}

void SimulatedChip::OnCommand87x(uint8_t code) {
    namespace cmd = pic16f87x;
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
        [[fallthrough]];
    case cmd::kBeginProgrammingOnly: {
        const bool eraseFirst = code == cmd::kBeginEraseProgramming;
        if (BulkErase()) {
            return;
        }
        if (latched_ == Latched::Data) {
            WriteEeprom(eraseFirst);
        } else {
            WriteCell(counter_, programLatch_, eraseFirst);
        }
        return;
    }
    default:
        pending_ = Pending::None;
        return;
    }
}

void SimulatedChip::OnCommand87xa(uint8_t code) {
    namespace cmd = pic16f87xa;
    switch (code) {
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
    case cmd::kChipErase:
        EraseProgramMemory();
        EraseConfiguration();
        EraseEeprom();
        latches_.fill(kBlankWord);
        loadedLatches_ = 0;
        pending_ = Pending::None;
        return;
    case cmd::kBeginEraseProgramming:
        if (BulkErase()) {
            return;
        }
        if (latched_ == Latched::Data) {
            WriteEeprom(true);
        } else {
            WriteLatches(true);
        }
        return;
    case cmd::kBeginProgrammingOnly:
        if (BulkErase()) {
            return;
        }
        if (latched_ == Latched::Data) {
            WriteEeprom(false);
        } else {
            programming_ = true; // written at End Programming
        }
        return;
    case cmd::kEndProgramming:
        if (programming_) {
            programming_ = false;
            WriteLatches(false);
        }
        return;
    default:
        pending_ = Pending::None;
        return;
    }
}

void SimulatedChip::Increment() {
    const uint16_t space = counter_ & kConfigBase;
    counter_ = static_cast<uint16_t>(space | ((counter_ + 1) & 0x1FFF));
}

bool SimulatedChip::BulkErase() {
    const Pending pending = pending_;
    pending_ = Pending::None;
    if (pending == Pending::BulkProgram) {
        EraseProgramMemory();
        if (counter_ >= kConfigBase) {
            EraseConfiguration();
        }
        return true;
    }
    if (pending == Pending::BulkData) {
        EraseEeprom();
        return true;
    }
    return false;
}

void SimulatedChip::WriteCell(uint16_t address, uint16_t latch, bool eraseFirst) {
    uint16_t* cell = Cell(address);
    if (cell == nullptr) {
        return; // no memory here: nothing changes
    }
    if (address < kMostProgramWords && stuck_[address]) {
        *cell = eraseFirst ? kBlankWord : *cell; // erased, but no bit can be cleared
    } else {
        *cell = eraseFirst ? latch : static_cast<uint16_t>(*cell & latch);
    }
    const bool failed = *cell != (latch & 0x3FFF);
    if (address < kMostProgramWords) {
        programFailed_[address] = failed;
    } else {
        configFailed_[address - kConfigBase] = failed;
    }
    lastWrite_ = {true, false, address};
    MemoryChanged();
}

void SimulatedChip::WriteEeprom(bool eraseFirst) {
    const auto address = static_cast<uint8_t>(counter_ % EepromBytes());
    uint8_t& cell = EepromCell();
    cell = eraseFirst ? dataLatch_ : static_cast<uint8_t>(cell & dataLatch_);
    eepromFailed_[address] = cell != dataLatch_;
    lastWrite_ = {true, true, address};
    MemoryChanged();
}

void SimulatedChip::WriteLatches(bool eraseFirst) {
    const auto block = static_cast<uint16_t>(counter_ & ~(kLatches - 1));
    for (unsigned i = 0; i < kLatches; ++i) {
        if ((loadedLatches_ >> i) & 1U) {
            WriteCell(static_cast<uint16_t>(block + i), latches_[i], eraseFirst);
        }
    }
    latches_.fill(kBlankWord);
    loadedLatches_ = 0;
}

void SimulatedChip::EraseProgramMemory() {
    program_.fill(kBlankWord);
    programFailed_.reset();
    MemoryChanged();
}

void SimulatedChip::EraseConfiguration() {
    ids_.fill(kBlankWord);
    config_ = kBlankWord;
    configFailed_.reset();
    MemoryChanged();
}

void SimulatedChip::EraseEeprom() {
    eeprom_.fill(kBlankByte);
    eepromFailed_.reset();
    MemoryChanged();
}

} // namespace korvex::sim
