// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammingAlgorithm.h"

#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "PortLines.h"
#include "SerialTransfer.h"
#include "TargetLines.h"

#include <cstdio>

namespace korvex {

std::string Protection::Describe() const {
    std::string text;
    if (program) {
        char range[32];
        std::snprintf(range, sizeof range, "program memory %04XH-%04XH", programFirst,
                      programLast);
        text = range;
    }
    if (eeprom) {
        text += text.empty() ? "the data EEPROM" : " and the data EEPROM";
    }
    return text;
}

std::string Protection::Sentence() const {
    return Describe() + (program && eeprom ? " are protected" : " is protected");
}

PowerOrder ProgrammingAlgorithm::EntryOrder() const {
    return NeedsVppBeforeVdd() && AdapterSwitchesVdd() ? PowerOrder::VppFirst
                                                       : PowerOrder::VddFirst;
}

void ProgrammingAlgorithm::Enter(ProgrammerState& s) const {
    s.ClockBit = 0;
    EnterProgramMode(s, EntryOrder());
    s.CurrentAddress = 0;
}

void ProgrammingAlgorithm::Reenter(ProgrammerState& s) const {
    LeaveProgramMode(s);
    DelayUnits(s.Delay);
    EnterProgramMode(s, EntryOrder());
    s.CurrentAddress = 0;
}

void ProgrammingAlgorithm::Leave(ProgrammerState& s) const {
    ReleaseDataLine(s);
    LeaveProgramMode(s);
}

void ProgrammingAlgorithm::LoadProgramWord(ProgrammerState& s, uint16_t word) const {
    SendCommand(s, icsp::LoadDataProgram, word, kModeWithData);
}

void ProgrammingAlgorithm::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    ProgramDataByte(s, value);
}

uint16_t ProgrammingAlgorithm::ReadProgramWord(ProgrammerState& s) const {
    SendCommand(s, icsp::ReadDataProgram, 0, kModeCommandOnly);
    return ReadWord(s);
}

uint8_t ProgrammingAlgorithm::ReadDataByte(ProgrammerState& s) const {
    SendCommand(s, icsp::ReadDataData, 0, kModeCommandOnly);
    return static_cast<uint8_t>(ReadWord(s) & 0xFF);
}

void ProgrammingAlgorithm::Increment(ProgrammerState& s) const {
    SendCommand(s, icsp::IncrementAddress, 0, kModeCommandOnly);
    s.CurrentAddress = static_cast<uint16_t>(s.CurrentAddress + 1);
}

void ProgrammingAlgorithm::WalkTo(ProgrammerState& s, uint16_t address) const {
    while (s.CurrentAddress < address && !PortFault()) {
        Increment(s);
    }
}

void ProgrammingAlgorithm::EnterConfigurationSpace(ProgrammerState& s) const {
    SendCommand(s, icsp::LoadConfiguration, memory::kBlankWord, kModeWithData);
    s.CurrentAddress = memory::kConfigSpace;
}

uint16_t ProgrammingAlgorithm::ReadBackMask(uint16_t /*address*/) const {
    return memory::kWordMask;
}

} // namespace korvex
