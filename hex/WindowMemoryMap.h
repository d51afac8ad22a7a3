// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's programming run sends each word of a data record: the
// memory map of the PIC16F877 it programs, and the record type that carries data.
#pragma once

#include "MemoryMap.h"

#include <cstdint>

namespace korvex {

inline constexpr uint8_t kDataRecord = 0x00;
inline constexpr uint16_t kConfigRegionByteAddress =
    2 * memory::kConfigSpace; // records from here up
inline constexpr uint16_t kConfigFirstWord = memory::kConfigSpace;
inline constexpr uint16_t kConfigLastWord = memory::kConfigFirst; // the window's configuration word
inline constexpr uint16_t kEepromFirstWord = memory::kEepromFirst;
inline constexpr uint16_t kEepromLastWord = memory::kEepromFirst + memory::kEepromMostBytes - 1;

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
