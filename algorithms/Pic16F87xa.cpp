// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87xa.h"

#include "ConfigBits.h"
#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

StepTimes Pic16F87xa::Times() const {
    return {kChipEraseMs, kExternallyTimedMs, kInternallyTimedMs, kInternallyTimedMs};
}

void Pic16F87xa::EraseChip(ProgrammerState& s) const {
    Enter(s);
    // With the counter in the configuration space the erase takes the ID
    // locations and the configuration word too.
    EnterConfigurationSpace(s);
    Command(s, kChipErase);
    Sleep(kChipEraseMs);
    LeaveProgramMode(s);
    DelayUnits(s.Delay);
    EnterProgramMode(s, EntryOrder()); // back at address 0
    s.CurrentAddress = 0;
}

void Pic16F87xa::EraseProgramMemory(ProgrammerState& s) const {
    Enter(s);
    Command(s, icsp::BulkEraseProgram);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(kInternallyTimedMs);
}

void Pic16F87xa::EraseDataMemory(ProgrammerState& s) const {
    Enter(s);
    Command(s, icsp::BulkEraseData);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(kInternallyTimedMs);
}

void Pic16F87xa::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, icsp::BeginProgrammingOnly);
    Sleep(kExternallyTimedMs);
    Command(s, kEndProgramming);
    Sleep(kDischargeMs);
}

void Pic16F87xa::WriteConfigurationWord(ProgrammerState& s, uint16_t address, uint16_t word) const {
    WalkToConfigurationWord(s, address);
    LoadProgramWord(s, word);
    if (address >= memory::kConfigFirst) {
        Command(s, icsp::BeginEraseProgramming);
        Sleep(kInternallyTimedMs);
    } else {
        WriteLoadedWords(s);
    }
}

void Pic16F87xa::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    LoadDataByte(s, value);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(kInternallyTimedMs);
}

std::vector<ConfigField> Pic16F87xa::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    static const char* const kOscillators[] = {"LP", "XT", "HS", "RC"};
    const uint16_t w = words.empty() ? memory::kBlankWord : words[0];
    const unsigned last = GetDevice().programWords - 1U;
    const unsigned wrt = (w >> 9) & 3U;
    const std::string writeProtection =
        wrt == 3 ? "off"
                 : "protected " + Range(0, wrt == 2   ? 0xFFU
                                           : wrt == 1 ? (last + 1) / 4 - 1
                                                      : (last + 1) / 2 - 1);
    const Protection p = ProtectionOf(w);
    return {
        {"Oscillator", kOscillators[w & 3U]},
        {"Watchdog timer", OnWhenSet(w, 2)},
        {"Power-up timer", OnWhenClear(w, 3)},
        {"Brown-out reset", OnWhenSet(w, 6)},
        {"Low-voltage programming", Bit(w, 7) ? "on (RB3 is PGM)" : "off"},
        {"Data EEPROM protection", OnWhenClear(w, 8)},
        {"Flash write protection", writeProtection},
        {"In-circuit debugger", OnWhenClear(w, 11)},
        {"Code protection", WholeMemoryField(p)},
    };
}

ConfigurationRisks Pic16F87xa::RisksOf(uint16_t configurationWord) const {
    ConfigurationRisks risks;
    risks.lowVoltageProgramming = config::Bit(configurationWord, 7);
    return risks;
}

Protection Pic16F87xa::ProtectionOf(uint16_t configurationWord) const {
    return WholeMemoryProtection(configurationWord, 13, 8);
}

uint16_t Pic16F87xa::ReadBackMask(uint16_t address) const {
    // Bits 12 and 5:4 of the configuration word are not implemented (DS39582).
    return address == memory::kConfigFirst ? 0x2FCF : memory::kWordMask;
}

} // namespace korvex
