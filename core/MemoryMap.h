// SPDX-License-Identifier: GPL-3.0-or-later
// Where a device's memories lie, from its family's map (Family.h) and its own
// sizes. Addresses are word addresses, half a HEX file's byte addresses; the
// data EEPROM's byte n is the word eepromInFile + n of a file, a byte a word
// in its low byte.
//
//   0000H-        program memory, as many words as the device has (blank 3FFFH)
//   configSpace   the ID locations, the device ID, the configuration words
//                 from configFirst, the factory calibration word(s) after them
//   eepromInFile  the data EEPROM (blank FFH)
#pragma once

#include "Device.h"

#include <cstddef>
#include <cstdint>

namespace korvex::memory {

inline constexpr uint16_t kWordMask = 0x3FFF; // a program word has 14 bits
inline constexpr uint16_t kBlankWord = 0x3FFF;
inline constexpr uint8_t kBlankByte = 0xFF;

enum class Region : uint8_t {
    Program,
    Id,
    DeviceId,
    RevisionId, // the revision's own word, where the family has one
    Configuration,
    Calibration,
    Eeprom,
    None, // no memory of the device lies here
};

inline const MemoryLayout& MapOf(const Device& device) {
    return device.family->map;
}
inline uint16_t ConfigSpace(const Device& device) {
    return MapOf(device).configSpace;
}
inline uint16_t ConfigSpaceWords(const Device& device) {
    return MapOf(device).configSpaceWords;
}
inline uint16_t IdFirst(const Device& device) {
    return MapOf(device).idFirst;
}
inline uint16_t IdLast(const Device& device) {
    return static_cast<uint16_t>(MapOf(device).idFirst + MapOf(device).idWords - 1);
}
inline uint16_t DeviceIdAddress(const Device& device) {
    return MapOf(device).deviceId;
}
// The revision's own word, where the device keeps it apart from its device ID
// word (whose bits are then all ID); 0 where the revision is in the ID word.
inline uint16_t RevisionIdAddress(const Device& device) {
    return device.revisionMask == 0 ? MapOf(device).revisionId : 0;
}
inline uint16_t ConfigFirst(const Device& device) {
    return MapOf(device).configFirst;
}
inline uint16_t ConfigLast(const Device& device) {
    return static_cast<uint16_t>(ConfigFirst(device) + device.configWords - 1);
}
// The factory calibration words follow the configuration words.
inline uint16_t CalibrationFirst(const Device& device) {
    return static_cast<uint16_t>(ConfigLast(device) + 1);
}
// The calibration word `i` (from 0).
inline uint16_t CalibrationWord(const Device& device, std::size_t i) {
    return static_cast<uint16_t>(CalibrationFirst(device) + i);
}
// The last word of the configuration space the device uses: its last
// calibration word, or its last configuration word where it has none.
inline uint16_t CalibrationLast(const Device& device) {
    return static_cast<uint16_t>(ConfigLast(device) + device.calibrationWords);
}
inline uint16_t EepromFirst(const Device& device) {
    return MapOf(device).eepromInFile;
}
inline uint16_t EepromLast(const Device& device) {
    return static_cast<uint16_t>(EepromFirst(device) + device.eepromBytes - 1);
}

// The region of `device` that holds the word address.
Region RegionOf(const Device& device, uint16_t address);

// The value a cell of the region holds after an erase.
inline uint16_t BlankOf(Region region) {
    return region == Region::Eeprom ? kBlankByte : kBlankWord;
}

// What the chip holds of a cell: 14 bits of a word, 8 of an EEPROM byte.
inline uint16_t CellMask(Region region) {
    return region == Region::Eeprom ? 0x00FF : kWordMask;
}

} // namespace korvex::memory
