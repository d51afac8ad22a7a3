// SPDX-License-Identifier: GPL-3.0-or-later
// Where the window's programming run sends each word of a data record: the
// memory map of the PIC16F877 it programs (its device row's), and the record
// type that carries data.
#pragma once

#include "DeviceTable.h"
#include "MemoryMap.h"

#include <cstdint>

namespace korvex {

inline constexpr uint8_t kDataRecord = 0x00;
// Records from here up are the configuration region.
inline uint16_t ConfigRegionByteAddress() {
    return static_cast<uint16_t>(2 * memory::ConfigSpace(WindowDevice()));
}

enum class Destination : uint8_t { ProgramMemory, Configuration, DataEeprom, Nowhere };

// Each word goes where its own address lies, whatever the record's first
// address: a program-memory record that runs past 1FFFH continues in the
// configuration space, never back at 0000H. Nothing the chip holds lies at
// 2008H-20FFH or above 21FFH.
inline Destination WordDestination(uint16_t recordByteAddress, uint16_t wordAddress) {
    const Device& window = WindowDevice();
    const uint16_t configSpace = memory::ConfigSpace(window);
    if (recordByteAddress < ConfigRegionByteAddress() && wordAddress < configSpace) {
        return Destination::ProgramMemory;
    }
    if (wordAddress >= memory::EepromFirst(window) && wordAddress <= memory::EepromLast(window)) {
        return Destination::DataEeprom;
    }
    // The window writes the ID locations and its one configuration word.
    if (wordAddress >= configSpace && wordAddress <= memory::ConfigLast(window)) {
        return Destination::Configuration;
    }
    return Destination::Nowhere;
}

} // namespace korvex
