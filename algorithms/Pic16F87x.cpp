// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87x.h"

#include "ConfigBits.h"
#include "MemoryMap.h"
#include "PortLines.h"

#include <algorithm>

namespace korvex {

namespace {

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
    return {2 * kBulkEraseMs, kProgramMs, kProgramMs, kDataMs};
}

void Pic16F87x::BulkErase(ProgrammerState& s, bool data) const {
    if (data) {
        LoadDataByte(s, memory::kBlankByte);
    } else {
        LoadProgramWord(s, memory::kBlankWord);
    }
    Command(s, data ? icsp::BulkEraseData : icsp::BulkEraseProgram);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(kBulkEraseMs);
}

void Pic16F87x::EraseChip(ProgrammerState& s) const {
    Enter(s);
    WalkToConfigurationWord(s, memory::kConfigFirst);
    const uint16_t configuration = ReadProgramWord(s);
    if (PortFault()) {
        return;
    }
    if (ProtectionOf(configuration).Any()) {
        DisableCodeProtection(s, kProtectDisableMs);
    } else {
        BulkErase(s, false); // from 2007H: the ID locations and the configuration word too
        const uint16_t mask = ReadBackMask(memory::kConfigFirst);
        if (((ReadProgramWord(s) ^ memory::kBlankWord) & mask) != 0) {
            // The bulk erase kept the configuration word: the procedure takes it.
            DisableCodeProtection(s, kProtectDisableMs);
        }
        Reenter(s);
        BulkErase(s, true);
    }
    Reenter(s);
}

void Pic16F87x::EraseProgramMemory(ProgrammerState& s) const {
    Enter(s);
    BulkErase(s, false);
}

void Pic16F87x::EraseDataMemory(ProgrammerState& s) const {
    Enter(s);
    BulkErase(s, true);
}

void Pic16F87x::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, icsp::BeginProgrammingOnly);
    Sleep(kProgramMs);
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
