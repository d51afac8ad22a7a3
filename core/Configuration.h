// SPDX-License-Identifier: GPL-3.0-or-later
// A device's configuration words read through its family's fields
// (Family.h): each field's setting in words, what the words protect, and the
// bits that read back as written.
#pragma once

#include "Device.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex {

struct ConfigField {
    std::string name;
    std::string setting;
};

// What a configuration protects: the program-memory words and the data
// EEPROM that read as zeros.
struct Protection {
    bool program = false;
    uint16_t programFirst = 0;
    uint16_t programLast = 0;
    bool eeprom = false;
    bool Any() const { return program || eeprom; }
    // "program memory 0000H-1FFFH and the data EEPROM", or empty when nothing is.
    std::string Describe() const;
    // "program memory 0000H-1FFFH is protected", "... and the data EEPROM are protected".
    std::string Sentence() const;
    // "program memory 0000H-1FFFH is protected and reads as zeros", or "... are ... read ...".
    std::string ReadsAsZeros() const;
};

// The configuration words from the first one (missing ones are blank), field by field.
std::vector<ConfigField> DescribeConfiguration(const Device& device,
                                               std::span<const uint16_t> words);
Protection ProtectionOf(const Device& device, std::span<const uint16_t> words);
inline Protection ProtectionOf(const Device& device, uint16_t firstWord) {
    return ProtectionOf(device, std::span<const uint16_t>(&firstWord, 1));
}
// The effects (setting::k...) of every field's setting together.
uint8_t EffectsOf(const Device& device, std::span<const uint16_t> words);
// The bits of a configuration-space word that read back as written.
uint16_t ReadBackMask(const Device& device, uint16_t address);
// The bits of `mask` in `value`, in binary, most significant first: "01".
std::string BitsOf(uint16_t value, uint16_t mask);
// What a word written as `value` at `address` reads back as on a chip entered
// by `entry`: entered by the key, the bits the family keeps set then
// (Family::keptSetByKey) are set whatever the file says.
uint16_t AsKeptByEntry(const Device& device, Entry entry, uint16_t address, uint16_t value);
// Those bits of the word that the file clears and the chip keeps set: 0 where none.
uint16_t KeptSetByEntry(const Device& device, Entry entry, uint16_t address, uint16_t value);

} // namespace korvex
