// SPDX-License-Identifier: GPL-3.0-or-later
#include "Algorithm.h"

#include "Configuration.h"
#include "MemoryMap.h"

namespace korvex {

Algorithm::Algorithm(Link& link, const Device& device)
    : link_(link), device_(device), family_(*device.family) {}

Entry Algorithm::EntryToUse() const {
    const LinkAbilities can = link_.Abilities();
    if ((!can.programmingVoltage || VppTooHigh()) && can.holdsMclrLow && family_.key) {
        return Entry::Key;
    }
    return family_.needsVppFirst && can.switchesVdd ? Entry::VppFirst : Entry::VddFirst;
}

bool Algorithm::LacksVppFirst() const {
    return family_.needsVppFirst && !link_.Abilities().switchesVdd;
}

bool Algorithm::VppTooHigh() const {
    return family_.vpp.Narrow() && link_.Abilities().supplyFromPort;
}

bool Algorithm::CanEnter() const {
    const LinkAbilities can = link_.Abilities();
    return (can.programmingVoltage && !VppTooHigh()) || (can.holdsMclrLow && family_.key);
}

void Algorithm::Enter() {
    const Entry entry = EntryToUse();
    link_.Enter(entry, entry == Entry::Key ? &*family_.key : nullptr);
    counter_ = 0;
    Run(family_.afterEntry); // the hold before the first command, where there is one
}

void Algorithm::Leave() {
    link_.Leave();
    counter_ = 0;
}

bool Algorithm::ChipIsProtected() {
    std::vector<uint16_t> words;
    WalkToConfigurationWord(family_.map.configFirst);
    for (uint8_t i = 0; i < device_.configWords; ++i) {
        if (i > 0) {
            Increment();
        }
        words.push_back(ReadProgramWord());
    }
    return ProtectionOf(device_, words).Any();
}

void Algorithm::EraseChip() {
    Enter();
    std::vector<uint16_t> calibration;
    if (family_.calibration == Calibration::ReadAndRestore) {
        calibration = ReadCalibration();
    }
    if (family_.hooks.beforeErase != nullptr) {
        family_.hooks.beforeErase(*this);
    }
    Procedure procedure = family_.eraseChip;
    if (!family_.eraseProtectedChip.empty()) {
        if (ChipIsProtected()) {
            procedure = family_.eraseProtectedChip;
        }
        if (link_.Fault()) {
            return;
        }
    } else if (counter_ != 0) {
        Enter();
    }
    Run(procedure);
    if (counter_ != 0) {
        Enter(); // back at address 0
    }
    if (!calibration.empty() && !link_.Fault()) {
        const std::vector<uint16_t> now = ReadCalibration();
        for (std::size_t i = 0; i < calibration.size() && i < now.size(); ++i) {
            if (now[i] != calibration[i]) {
                WriteConfigurationWord(memory::CalibrationWord(device_, i), calibration[i]);
            }
        }
        Enter();
    }
    if (family_.hooks.afterErase != nullptr) {
        family_.hooks.afterErase(*this);
    }
}

void Algorithm::EraseProgramMemory() {
    Enter();
    Run(family_.eraseProgram);
}

void Algorithm::EraseDataMemory() {
    Enter();
    Run(family_.eraseData);
}

void Algorithm::LoadProgramWord(uint16_t word) {
    link_.Load(family_.frame, family_.commands.loadProgram, word);
}

void Algorithm::WriteLoadedWords() {
    Run(family_.writeProgram);
}

void Algorithm::WriteConfigurationWord(uint16_t address, uint16_t word) {
    WalkToConfigurationWord(address);
    LoadProgramWord(word);
    const bool id = address < family_.map.configFirst;
    Run(id && !family_.writeId.empty() ? family_.writeId : family_.writeConfiguration);
}

void Algorithm::WriteDataByte(uint8_t value) {
    link_.Load(family_.frame, family_.commands.loadData, value);
    Run(family_.writeEeprom);
}

uint16_t Algorithm::ReadProgramWord() {
    return static_cast<uint16_t>(link_.Read(family_.frame, family_.commands.readProgram) &
                                 memory::kWordMask);
}

uint8_t Algorithm::ReadDataByte() {
    return static_cast<uint8_t>(link_.Read(family_.frame, family_.commands.readData) & 0xFF);
}

std::vector<uint16_t> Algorithm::ReadProgramWords(std::size_t count) {
    std::vector<uint16_t> words;
    for (uint32_t v : link_.ReadRun(family_.frame, family_.commands.readProgram,
                                    family_.commands.increment, count)) {
        words.push_back(static_cast<uint16_t>(v & memory::kWordMask));
    }
    Counted(words.empty() ? 0 : words.size() - 1);
    return words;
}

std::vector<uint16_t> Algorithm::ReadDataBytes(std::size_t count) {
    std::vector<uint16_t> bytes;
    for (uint32_t v : link_.ReadRun(family_.frame, family_.commands.readData,
                                    family_.commands.increment, count)) {
        bytes.push_back(static_cast<uint16_t>(v & 0xFF));
    }
    Counted(bytes.empty() ? 0 : bytes.size() - 1);
    return bytes;
}

void Algorithm::Counted(std::size_t steps) {
    const MemoryLayout& map = family_.map;
    for (std::size_t i = 0; i < steps; ++i) {
        ++counter_;
        if (counter_ == map.programSpaceEnd) {
            counter_ = 0; // the counter wraps within program space
        } else if (counter_ == map.configSpaceEnd) {
            counter_ = map.configSpace;
        }
    }
}

void Algorithm::Increment() {
    link_.Command(family_.frame, family_.commands.increment);
    Counted(1);
}

void Algorithm::WalkTo(uint32_t address) {
    // The counter only counts up within its space: into the other space, or
    // back, by Load Configuration or a new entry into programming mode.
    const bool toConfiguration = address >= family_.map.configSpace;
    if (toConfiguration != InConfigurationSpace() || address < counter_) {
        if (toConfiguration) {
            EnterConfigurationSpace();
        } else if (family_.commands.resetAddress != kNoCommand) {
            // Reset Address takes the counter to 0 from either space, without
            // leaving programming mode.
            link_.Command(family_.frame, family_.commands.resetAddress);
            counter_ = 0;
        } else {
            Enter();
        }
    }
    while (counter_ < address && !link_.Fault()) {
        Increment();
    }
}

void Algorithm::EnterConfigurationSpace() {
    link_.Load(family_.frame, family_.commands.loadConfiguration, memory::kBlankWord);
    counter_ = family_.map.configSpace;
}

void Algorithm::WalkToConfigurationWord(uint32_t address) {
    WalkTo(address);
}

std::vector<uint16_t> Algorithm::ReadCalibration() {
    std::vector<uint16_t> words;
    for (uint16_t a = memory::CalibrationFirst(device_); a <= memory::CalibrationLast(device_);
         ++a) {
        WalkToConfigurationWord(a);
        words.push_back(ReadProgramWord());
    }
    return words;
}

void Algorithm::Run(Procedure procedure) {
    for (const Step& step : procedure) {
        switch (step.op) {
        case Op::Command:
            link_.Command(family_.frame, step.code);
            break;
        case Op::Load:
            link_.Load(family_.frame, step.code, step.value);
            break;
        case Op::LoadConfiguration:
            link_.Load(family_.frame, family_.commands.loadConfiguration, step.value);
            counter_ = family_.map.configSpace;
            break;
        case Op::WalkTo:
            WalkTo(step.value);
            break;
        case Op::Wait:
            link_.Wait(step.time->us);
            break;
        case Op::Enter:
            Enter();
            break;
        case Op::UnlessErased:
            if (((ReadProgramWord() ^ memory::kBlankWord) &
                 ReadBackMask(device_, static_cast<uint16_t>(counter_))) != 0) {
                Run(family_.eraseProtectedChip);
            }
            break;
        }
    }
}

uint64_t WaitsOf(Procedure procedure) {
    uint64_t us = 0;
    for (const Step& step : procedure) {
        if (step.op == Op::Wait) {
            us += step.time->us;
        }
    }
    return us;
}

} // namespace korvex
