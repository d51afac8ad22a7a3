// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F87x family as a programmer sees it: one row per device, found by
// the device ID word the chip holds at 2006H. Its high bits name the device, its
// low bits are the silicon revision (five bits on the PIC16F87X, four on the
// PIC16F87XA).
//
// Sources: Microchip DS39025, the PIC16F87X's EEPROM memory programming
// document, the device ID word and its table of device IDs; Microchip DS39589,
// the PIC16F87XA's flash memory programming document, the same for the A
// versions; the data sheets DS30292 (PIC16F87X) and DS39582 (PIC16F87XA) for
// the memory sizes. Checked against the device lists of public programmer
// tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvex {

// How a device is programmed: the PIC16F87X's word-at-a-time sequence (the
// window's), or the PIC16F87XA's, with other erase commands and write latches.
enum class Algorithm : uint8_t { Pic16F87x, Pic16F87xA };

struct Device {
    const char* name;
    uint16_t id;           // the device ID word with the revision bits clear
    uint16_t revisionMask; // the revision bits of the device ID word
    uint16_t programWords;
    uint16_t eepromBytes;
    uint16_t latches; // program-memory write latches: words written by one cycle
    Algorithm algorithm;

    uint16_t Revision(uint16_t deviceIdWord) const {
        return static_cast<uint16_t>(deviceIdWord & revisionMask);
    }
};

inline constexpr Device kDevices[] = {
    {"PIC16F873", 0x0960, 0x001F, 4096, 128, 1, Algorithm::Pic16F87x},
    {"PIC16F874", 0x0920, 0x001F, 4096, 128, 1, Algorithm::Pic16F87x},
    {"PIC16F876", 0x09E0, 0x001F, 8192, 256, 1, Algorithm::Pic16F87x},
    {"PIC16F877", 0x09A0, 0x001F, 8192, 256, 1, Algorithm::Pic16F87x},
    {"PIC16F873A", 0x0E40, 0x000F, 4096, 128, 8, Algorithm::Pic16F87xA},
    {"PIC16F874A", 0x0E60, 0x000F, 4096, 128, 8, Algorithm::Pic16F87xA},
    {"PIC16F876A", 0x0E00, 0x000F, 8192, 256, 8, Algorithm::Pic16F87xA},
    {"PIC16F877A", 0x0E20, 0x000F, 8192, 256, 8, Algorithm::Pic16F87xA},
};

// The device the window programs.
inline constexpr const Device& kPic16F877 = kDevices[3];

// The device whose ID the word carries, or null.
const Device* IdentifyDevice(uint16_t deviceIdWord);
// The device of that name (upper or lower case, "PIC" optional), or null.
const Device* FindDevice(std::string_view name);

// Why `name` names no device of the table; empty when it names one.
std::string DeviceNameError(std::string_view name);

// What a device ID word read from the chip means when no device has it: the data
// line stayed high (3FFFH) or low (0000H) through the whole read, so no chip
// answered at all.
inline bool NoChipAnswers(uint16_t deviceIdWord) {
    return deviceIdWord == 0x3FFF || deviceIdWord == 0x0000;
}

} // namespace korvex
