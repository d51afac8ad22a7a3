// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F88x.h"

#include "ConfigBits.h"
#include "MemoryMap.h"
#include "PortLines.h"

namespace korvex {

std::vector<uint16_t> Pic16F88x::ReadCalibration(ProgrammerState& s) const {
    std::vector<uint16_t> words;
    const auto first = static_cast<uint16_t>(memory::ConfigLast(GetDevice()) + 1);
    for (uint16_t a = first; a < first + GetDevice().calibrationWords; ++a) {
        WalkToConfigurationWord(s, a);
        words.push_back(ReadProgramWord(s));
    }
    return words;
}

void Pic16F88x::EraseChip(ProgrammerState& s) const {
    Enter(s);
    const std::vector<uint16_t> kept = ReadCalibration(s);
    ChipTimedAlgorithm::EraseChip(s);
    if (PortFault()) {
        return;
    }
    const std::vector<uint16_t> now = ReadCalibration(s);
    const auto first = static_cast<uint16_t>(memory::ConfigLast(GetDevice()) + 1);
    for (std::size_t i = 0; i < kept.size() && i < now.size(); ++i) {
        if (now[i] != kept[i]) {
            WriteConfigurationWord(s, static_cast<uint16_t>(first + i), kept[i]);
        }
    }
    Reenter(s); // back at address 0
}

std::vector<ConfigField> Pic16F88x::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    static const char* const kBrownOut[] = {"off", "by SBOREN", "on, off in Sleep", "on"};
    const uint16_t w1 = words.empty() ? memory::kBlankWord : words[0];
    const uint16_t w2 = words.size() < 2 ? memory::kBlankWord : words[1];
    const uint16_t programWords = GetDevice().programWords;
    // gputils' headers: the 2K-word PIC16F882 has no 256-word setting.
    const std::array<unsigned, 3> writeLast =
        programWords <= 2048
            ? std::array<unsigned, 3>{0x03FF, 0x00FF, 0}
            : std::array<unsigned, 3>{programWords / 2U - 1, programWords / 4U - 1, 0x00FF};
    return {
        {"Oscillator", Oscillator(w1)},
        {"Watchdog timer", Bit(w1, 3) ? "on" : "off (SWDTEN can turn it on)"},
        {"Power-up timer", OnWhenClear(w1, 4)},
        {"MCLR pin", Bit(w1, 5) ? "MCLR" : "digital input (MCLR tied to VDD inside)"},
        {"Code protection", WholeMemoryField(ProtectionOf(w1))},
        {"Data EEPROM protection", OnWhenClear(w1, 7)},
        {"Brown-out reset", kBrownOut[(w1 >> 8) & 3U]},
        {"Internal/external switchover", OnWhenSet(w1, 10)},
        {"Fail-safe clock monitor", OnWhenSet(w1, 11)},
        {"Low-voltage programming", Bit(w1, 12) ? "on (RB3 is PGM)" : "off"},
        {"In-circuit debugger", OnWhenClear(w1, 13)},
        {"Brown-out reset voltage", Bit(w2, 8) ? "4.0 V" : "2.1 V"},
        {"Flash write protection", WriteProtection((w2 >> 9) & 3U, writeLast)},
    };
}

ConfigurationRisks Pic16F88x::RisksOf(uint16_t configurationWord) const {
    return PinAndOscillatorRisks(configurationWord, 12, 5, configurationWord & 7U);
}

Protection Pic16F88x::ProtectionOf(uint16_t configurationWord) const {
    return WholeMemoryProtection(configurationWord, 6, 7);
}

uint16_t Pic16F88x::ReadBackMask(uint16_t address) const {
    return address == memory::kConfigFirst + 1 ? 0x0700 : memory::kWordMask;
}

} // namespace korvex
