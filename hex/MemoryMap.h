// SPDX-License-Identifier: GPL-3.0-or-later
// Where a PIC16F877's memories lie in a HEX file, as word addresses (half the
// file's byte addresses), the record type that carries data, and where the run
// sends each word of a data record.
#pragma once

#include <cstdint>

namespace korvex {

inline constexpr uint8_t kDataRecord = 0x00;
inline constexpr uint16_t kConfigRegionByteAddress = 0x4000; // records from here up
inline constexpr uint16_t kConfigFirstWord = 0x2000;         // ID locations
inline constexpr uint16_t kConfigLastWord = 0x2007;          // configuration word
inline constexpr uint16_t kEepromFirstWord = 0x2100;         // data EEPROM, one byte a word
inline constexpr uint16_t kEepromLastWord = 0x21FF;

enum class Destination : uint8_t { ProgramMemory, Configuration, DataEeprom, Nowhere };

// Each word goes where its own address lies, whatever the record's first
// address: a program-memory record that runs past 1FFFH continues in the
// configuration space, never back at 0000H. Nothing the chip holds lies at
// 2008H-20FFH or above 21FFH.
inline Destination WordDestination(uint16_t recordByteAddress, uint16_t wordAddress) {
    if (recordByteAddress < kConfigRegionByteAddress && wordAddress < kConfigFirstWord) {
        return Destination::ProgramMemory;
    }
    if (wordAddress >= kEepromFirstWord && wordAddress <= kEepromLastWord) {
        return Destination::DataEeprom;
    }
    if (wordAddress >= kConfigFirstWord && wordAddress <= kConfigLastWord) {
        return Destination::Configuration;
    }
    return Destination::Nowhere;
}

} // namespace korvex
