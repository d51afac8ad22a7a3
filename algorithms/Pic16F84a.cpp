// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F84a.h"

#include "ConfigBits.h"
#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

namespace {

constexpr uint16_t kCpBits = 0x3FF0;

// One memory erased: its blank value loaded, the bulk erase, Begin Erase Programming.
void EraseOneMemory(ProgrammerState& s, uint8_t load, uint16_t blank, uint8_t erase) {
    SendCommand(s, load, blank, kModeWithData);
    ProgrammingAlgorithm::Command(s, erase);
    ProgrammingAlgorithm::Command(s, icsp::BeginEraseProgramming);
    Sleep(Pic16F84a::kEraseMs);
}

} // namespace

StepTimes Pic16F84a::Times() const {
    return {2 * kEraseMs, kEraseWriteMs, kEraseWriteMs, kEraseWriteMs};
}

void Pic16F84a::EraseChip(ProgrammerState& s) const {
    Enter(s);
    EnterConfigurationSpace(s);
    WalkTo(s, memory::kConfigFirst);
    DisableCodeProtection(s, kEraseMs);
    Reenter(s);
    EraseOneMemory(s, icsp::LoadDataData, memory::kBlankByte, icsp::BulkEraseData);
}

void Pic16F84a::EraseProgramMemory(ProgrammerState& s) const {
    Enter(s);
    EraseOneMemory(s, icsp::LoadDataProgram, memory::kBlankWord, icsp::BulkEraseProgram);
}

void Pic16F84a::EraseDataMemory(ProgrammerState& s) const {
    Enter(s);
    EraseOneMemory(s, icsp::LoadDataData, memory::kBlankByte, icsp::BulkEraseData);
}

void Pic16F84a::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, icsp::BeginEraseProgramming);
    Sleep(kEraseWriteMs);
}

void Pic16F84a::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    LoadDataByte(s, value);
    WriteLoadedWords(s);
}

std::vector<ConfigField> Pic16F84a::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    static const char* const kOscillators[] = {"LP", "XT", "HS", "RC"};
    const uint16_t w = words.empty() ? memory::kBlankWord : words[0];
    const unsigned cp = w & kCpBits;
    const std::string protection =
        cp == kCpBits ? "off"
        : cp == 0     ? "all (" + Range(0, GetDevice().programWords - 1U) + ") and the data EEPROM"
                      : "on (bits 13:4 differ: they are meant to be all set or all clear)";
    return {
        {"Oscillator", kOscillators[w & 3U]},
        {"Watchdog timer", OnWhenSet(w, 2)},
        {"Power-up timer", OnWhenClear(w, 3)},
        {"Code protection", protection},
    };
}

ConfigurationRisks Pic16F84a::RisksOf(uint16_t configurationWord) const {
    ConfigurationRisks risks;
    const unsigned cp = configurationWord & kCpBits;
    risks.protectionMixed = cp != kCpBits && cp != 0;
    return risks;
}

Protection Pic16F84a::ProtectionOf(uint16_t configurationWord) const {
    // Any CP bit clear counts: the ten are one setting, written together.
    Protection p;
    p.program = (configurationWord & kCpBits) != kCpBits;
    p.programLast = static_cast<uint16_t>(GetDevice().programWords - 1);
    p.eeprom = p.program;
    return p;
}

} // namespace korvex
