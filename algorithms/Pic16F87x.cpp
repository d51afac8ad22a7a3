// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87x.h"

#include "ConfigBits.h"
#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "PortLines.h"
#include "SerialTransfer.h"

#include <algorithm>

namespace korvex {

namespace {

void Command(ProgrammerState& s, uint8_t code) {
    SendCommand(s, code, 0, kModeCommandOnly);
}

// Section 2.5.1: one memory erased, with the blank word or byte loaded first.
void EraseOneMemory(ProgrammerState& s, uint8_t load, uint16_t blank) {
    SendCommand(s, load, blank, kModeWithData);
    Command(s, icsp::BulkEraseSetup1);
    Command(s, icsp::BulkEraseSetup2);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(Pic16F87x::kMemoryEraseMs);
    Command(s, icsp::BulkEraseSetup1);
    Command(s, icsp::BulkEraseSetup2);
}

// The words from the first protected one to the end, for CP1:CP0.
Protection ProgramProtection(unsigned cp, uint16_t words) {
    Protection p;
    p.program = cp != 3;
    p.programLast = static_cast<uint16_t>(words - 1);
    p.programFirst = cp == 0   ? 0
                     : cp == 1 ? static_cast<uint16_t>(words / 2)
                               : static_cast<uint16_t>(words - 256);
    return p;
}

} // namespace

StepTimes Pic16F87x::Times() const {
    return {kChipEraseProcedureMs, kProgramMs, kProgramMs, kDataEepromWriteMs};
}

void Pic16F87x::EraseChip(ProgrammerState& s) const {
    s.CurrentAddress = 0;
    EraseDevice(s); // leaves the counter at 0
}

void Pic16F87x::EraseProgramMemory(ProgrammerState& s) const {
    Enter(s);
    EraseOneMemory(s, icsp::LoadDataProgram, memory::kBlankWord);
}

void Pic16F87x::EraseDataMemory(ProgrammerState& s) const {
    Enter(s);
    EraseOneMemory(s, icsp::LoadDataData, memory::kBlankByte);
}

void Pic16F87x::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, icsp::BeginProgrammingOnly);
    Sleep(kProgramMs);
}

void Pic16F87x::WriteConfigurationWord(ProgrammerState& s, uint16_t address, uint16_t word) const {
    // The window's sequence: Load Configuration with the word itself moves the
    // counter to 2000H, the increments walk it on, and the latch keeps the word.
    s.ConfigMode = true;
    s.TargetAddress = address;
    ProgramWord(s, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF));
    s.ConfigMode = false;
}

std::vector<ConfigField> Pic16F87x::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    static const char* const kOscillators[] = {"LP", "XT", "HS", "RC"};
    const uint16_t w = words.empty() ? memory::kBlankWord : words[0];
    const Protection p = ProtectionOf(w);
    std::string protection = !p.program            ? "off"
                             : p.programFirst == 0 ? "all (" + Range(0, p.programLast) + ")"
                                                   : Range(p.programFirst, p.programLast);
    if (((w >> 12) & 3U) != ((w >> 4) & 3U)) {
        protection += " (bits 13:12 disagree)";
    }
    return {
        {"Oscillator", kOscillators[w & 3U]},
        {"Watchdog timer", OnWhenSet(w, 2)},
        {"Power-up timer", OnWhenClear(w, 3)},
        {"Brown-out reset", OnWhenSet(w, 6)},
        {"Low-voltage programming", Bit(w, 7) ? "on (RB3 is PGM)" : "off"},
        {"Data EEPROM protection", OnWhenClear(w, 8)},
        {"Flash write enable", OnWhenSet(w, 9)},
        {"In-circuit debugger", OnWhenClear(w, 11)},
        {"Code protection", protection},
    };
}

ConfigurationRisks Pic16F87x::RisksOf(uint16_t configurationWord) const {
    ConfigurationRisks risks;
    risks.lowVoltageProgramming = config::Bit(configurationWord, 7);
    risks.protectionMixed = ((configurationWord >> 12) & 3U) != ((configurationWord >> 4) & 3U);
    return risks;
}

Protection Pic16F87x::ProtectionOf(uint16_t configurationWord) const {
    // Either copy of CP1:CP0 that protects counts: the stricter one wins.
    const unsigned low = (configurationWord >> 4) & 3U;
    const unsigned high = (configurationWord >> 12) & 3U;
    Protection p = ProgramProtection(std::min(low, high), GetDevice().programWords);
    p.eeprom = !config::Bit(configurationWord, 8);
    return p;
}

uint16_t Pic16F87x::ReadBackMask(uint16_t address) const {
    // Bit 10 of the configuration word is not implemented (DS30292).
    return address == memory::kConfigFirst ? 0x3BFF : memory::kWordMask;
}

} // namespace korvex
