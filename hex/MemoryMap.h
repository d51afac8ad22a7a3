// Where a PIC16F877's memories lie in a HEX file, as word addresses (half the
// file's byte addresses), and the record type that carries data.
#pragma once

#include <cstdint>

namespace korvex {

inline constexpr uint8_t kDataRecord = 0x00;
inline constexpr uint16_t kConfigRegionByteAddress = 0x4000; // records from here up
inline constexpr uint16_t kConfigFirstWord = 0x2000;         // ID locations
inline constexpr uint16_t kConfigLastWord = 0x2007;          // configuration word
inline constexpr uint16_t kEepromFirstWord = 0x2100;         // data EEPROM, one byte a word
inline constexpr uint16_t kEepromLastWord = 0x21FF;

} // namespace korvex
