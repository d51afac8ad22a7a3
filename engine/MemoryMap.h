// SPDX-License-Identifier: GPL-3.0-or-later
// Where a mid-range PIC's memories lie, as its programming interface and a HEX
// file address them. Addresses are word addresses: half a HEX file's byte
// addresses (the data EEPROM's byte 0 is byte address 4200H in a file).
//
//   0000H-        program memory, as many words as the device has (blank 3FFFH)
//   2000H-2003H   the ID locations; Load Configuration puts the counter at 2000H
//   2006H         the device ID, fixed in silicon
//   2007H         the configuration word; 2008H the second one where a device has two
//   after them    the factory calibration word(s) where a device has them
//   2100H-        the data EEPROM, one byte a word in its low byte (blank FFH)
//
// Sources: Microchip DS39025 (PIC16F87X) sections 2.1 and 2.2 and DS39589
// (PIC16F87XA) section 2.2, the program-memory and configuration-memory maps;
// DS39607 (PIC16F87/88) and DS41287 (PIC16F88x) for the second configuration
// word and the calibration word.
#pragma once

#include "DeviceTable.h"

#include <cstdint>

namespace korvex::memory {

inline constexpr uint16_t kConfigSpace = 0x2000; // where Load Configuration puts the counter
inline constexpr uint16_t kIdFirst = 0x2000;
inline constexpr uint16_t kIdWords = 4;
inline constexpr uint16_t kDeviceId = 0x2006;
inline constexpr uint16_t kConfigFirst = 0x2007;
inline constexpr uint16_t kConfigSpaceWords = 16; // 2000H-200FH are implemented
inline constexpr uint16_t kEepromFirst = 0x2100;
inline constexpr uint16_t kEepromMostBytes = 256;

inline constexpr uint16_t kWordMask = 0x3FFF; // a program word has 14 bits
inline constexpr uint16_t kBlankWord = 0x3FFF;
inline constexpr uint8_t kBlankByte = 0xFF;

enum class Region : uint8_t {
    Program,
    Id,
    DeviceId,
    Configuration,
    Calibration,
    Eeprom,
    None, // no memory of the device lies here
};

// The region of `device` that holds the word address.
Region RegionOf(const Device& device, uint16_t address);

// The last configuration word and calibration word of a device.
inline uint16_t ConfigLast(const Device& device) {
    return static_cast<uint16_t>(kConfigFirst + device.configWords - 1);
}
inline uint16_t EepromLast(const Device& device) {
    return static_cast<uint16_t>(kEepromFirst + device.eepromBytes - 1);
}

// The value a cell of the region holds after an erase.
inline uint16_t BlankOf(Region region) {
    return region == Region::Eeprom ? kBlankByte : kBlankWord;
}

// What the chip holds of a cell: 14 bits of a word, 8 of an EEPROM byte.
inline uint16_t CellMask(Region region) {
    return region == Region::Eeprom ? 0x00FF : kWordMask;
}

} // namespace korvex::memory
