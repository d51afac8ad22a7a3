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
        std::snprintf(range, sizeof range, "program memory %04XH-%04XH", programFirst, programLast);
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

std::string Protection::ReadsAsZeros() const {
    return Describe() + (program && eeprom ? " are protected and read as zeros"
                                           : " is protected and reads as zeros");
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

void ProgrammingAlgorithm::WriteConfigurationWord(ProgrammerState& s, uint16_t address,
                                                  uint16_t word) const {
    WalkToConfigurationWord(s, address);
    LoadProgramWord(s, word);
    WriteLoadedWords(s);
}

void ProgrammingAlgorithm::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    LoadDataByte(s, value);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(Times().dataMs);
}

void ProgrammingAlgorithm::LoadDataByte(ProgrammerState& s, uint8_t value) const {
    SendCommand(s, icsp::LoadDataData, value, kModeWithData);
}

void ProgrammingAlgorithm::Command(ProgrammerState& s, uint8_t code) {
    SendCommand(s, code, 0, kModeCommandOnly);
}

uint16_t ProgrammingAlgorithm::ReadProgramWord(ProgrammerState& s) const {
    Command(s, icsp::ReadDataProgram);
    return ReadWord(s);
}

uint8_t ProgrammingAlgorithm::ReadDataByte(ProgrammerState& s) const {
    Command(s, icsp::ReadDataData);
    return static_cast<uint8_t>(ReadWord(s) & 0xFF);
}

namespace {

// The counter's space: program space (0000H-1FFFH) or the configuration space.
uint16_t SpaceOf(uint16_t address) {
    return address & memory::kConfigSpace;
}

} // namespace

void ProgrammingAlgorithm::Increment(ProgrammerState& s) const {
    Command(s, icsp::IncrementAddress);
    s.CurrentAddress = static_cast<uint16_t>(SpaceOf(s.CurrentAddress) |
                                             ((s.CurrentAddress + 1) & (memory::kConfigSpace - 1)));
}

void ProgrammingAlgorithm::WalkTo(ProgrammerState& s, uint16_t address) const {
    const bool elsewhere = SpaceOf(s.CurrentAddress) != SpaceOf(address);
    if (elsewhere || s.CurrentAddress > address) {
        if (SpaceOf(address) == memory::kConfigSpace) {
            EnterConfigurationSpace(s);
        } else {
            Reenter(s);
        }
    }
    // Within one space the counter reaches `address` before it could wrap.
    while (s.CurrentAddress < address && !PortFault()) {
        Increment(s);
    }
}

void ProgrammingAlgorithm::EnterConfigurationSpace(ProgrammerState& s) const {
    SendCommand(s, icsp::LoadConfiguration, memory::kBlankWord, kModeWithData);
    s.CurrentAddress = memory::kConfigSpace;
}

void ProgrammingAlgorithm::WalkToConfigurationWord(ProgrammerState& s, uint16_t address) const {
    WalkTo(s, address);
}

void ProgrammingAlgorithm::DisableCodeProtection(ProgrammerState& s, uint32_t waitMs) {
    Command(s, icsp::BulkEraseSetup1);
    Command(s, icsp::BulkEraseSetup2);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(waitMs);
    Command(s, icsp::BulkEraseSetup1);
    Command(s, icsp::BulkEraseSetup2);
}

uint16_t ProgrammingAlgorithm::ReadBackMask(uint16_t /*address*/) const {
    return memory::kWordMask;
}

Protection ProgrammingAlgorithm::WholeMemoryProtection(uint16_t configurationWord, int cpBit,
                                                       int cpdBit) const {
    Protection p;
    p.program = ((configurationWord >> cpBit) & 1U) == 0;
    p.programLast = static_cast<uint16_t>(GetDevice().programWords - 1);
    p.eeprom = ((configurationWord >> cpdBit) & 1U) == 0;
    return p;
}

ConfigurationRisks ProgrammingAlgorithm::PinAndOscillatorRisks(uint16_t word, int lvpBit,
                                                               int mclreBit, unsigned fosc) {
    ConfigurationRisks risks;
    risks.lowVoltageProgramming = ((word >> lvpBit) & 1U) != 0;
    risks.mclrOff = ((word >> mclreBit) & 1U) == 0;
    risks.internalOscillator = fosc == 4 || fosc == 5;
    return risks;
}

std::string ProgrammingAlgorithm::WholeMemoryField(const Protection& p) {
    char range[24];
    std::snprintf(range, sizeof range, "all (%04XH-%04XH)", p.programFirst, p.programLast);
    return p.program ? range : "off";
}

} // namespace korvex
