// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F62xa.h"

#include "ConfigBits.h"
#include "MemoryMap.h"

namespace korvex {

std::vector<ConfigField> Pic16F62xa::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    const uint16_t w = words.empty() ? memory::kBlankWord : words[0];
    return {
        {"Oscillator", Oscillator(((w >> 2) & 4U) | (w & 3U))},
        {"Watchdog timer", OnWhenSet(w, 2)},
        {"Power-up timer", OnWhenClear(w, 3)},
        {"MCLR pin", Bit(w, 5) ? "MCLR" : "digital input (MCLR tied to VDD inside)"},
        {"Brown-out reset", OnWhenSet(w, 6)},
        {"Low-voltage programming", Bit(w, 7) ? "on (RB4 is PGM)" : "off"},
        {"Data EEPROM protection", OnWhenClear(w, 8)},
        {"Code protection", WholeMemoryField(ProtectionOf(w))},
    };
}

ConfigurationRisks Pic16F62xa::RisksOf(uint16_t configurationWord) const {
    // FOSC2 is bit 4, FOSC1:FOSC0 bits 1:0.
    const unsigned fosc = ((configurationWord >> 2) & 4U) | (configurationWord & 3U);
    return PinAndOscillatorRisks(configurationWord, 7, 5, fosc);
}

Protection Pic16F62xa::ProtectionOf(uint16_t configurationWord) const {
    return WholeMemoryProtection(configurationWord, 13, 8);
}

uint16_t Pic16F62xa::ReadBackMask(uint16_t address) const {
    return address == memory::kConfigFirst ? 0x21FF : memory::kWordMask;
}

} // namespace korvex
