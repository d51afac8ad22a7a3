// SPDX-License-Identifier: GPL-3.0-or-later
// The devices Korvex programs, one row each, found by the device ID word the
// chip holds (its family's map says where). Its high bits name the device,
// its low bits are the silicon revision. A device of a known family is one row
// here and one in the simulated chip's sheets (sim/ChipSheets.h); everything
// else (the help texts, the README's list, the doctor, the completion, the
// window's Device menu) follows from the table.
//
// Sources, for the IDs, revision bits and memory sizes:
//   PIC16F873/874/876/877     DS39025 (EEPROM memory programming), the device
//                             ID table and section 2.2; DS30292 (data sheet)
//   PIC16F873A/874A/876A/877A DS39589 (flash memory programming), the device
//                             ID table; DS39582 (data sheet) Table 1-1
//   PIC16F84A                 DS30262 (PIC16F8X EEPROM memory programming),
//                             the device ID table; DS35007 (data sheet)
//   PIC16F627A/628A/648A      DS41196 (EEPROM memory programming), the device
//                             ID table; DS40044 (data sheet)
//   PIC16F87/88               DS39607 (flash memory programming), the device
//                             ID table: four revision bits; two configuration
//                             words; four write latches
//   PIC16F818/819             DS39603 (flash memory programming), the device
//                             ID table: four revision bits; four write latches
//   PIC16F882/883/884/886/887 DS41287 (memory programming), the device ID
//                             table; DS41291 (data sheet) section 2.1 for the
//                             program memory; two configuration words and one
//                             calibration word, at 2009H; four write latches on
//                             the 2K- and 4K-word PIC16F882, 883 and 884, eight
//                             on the 886 and 887: DS41291 page 121, Microchip's
//                             PICkit 2 device data
// The IDs and sizes were checked against the device lists of public programmer
// tools and gputils' processor headers. The stored copies of DS30262, DS39603
// and DS41287 at hand were incomplete: their device ID tables, the latches of
// the PIC16F87/88 and 818/819 and the 16F88X's calibration word at 2009H are
// taken from those cross-checks, not from the documents themselves (the tools
// disagree on the revision bits of the PIC16F87/88 and 818/819: four as here,
// or five; no ID differs either way).
#pragma once

#include "Device.h"
#include "Families.h"
#include "Packages.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvex {

inline constexpr Device kDevices[] = {
    // name, ID, revision bits, program words, EEPROM bytes, latches,
    // configuration words, calibration words, family, package
    {"PIC16F873", 0x0960, 0x001F, 4096, 128, 1, 1, 0, &families::kPic16F87x, &packages::kDip28},
    {"PIC16F874", 0x0920, 0x001F, 4096, 128, 1, 1, 0, &families::kPic16F87x, &packages::kDip40},
    {"PIC16F876", 0x09E0, 0x001F, 8192, 256, 1, 1, 0, &families::kPic16F87x, &packages::kDip28},
    {"PIC16F877", 0x09A0, 0x001F, 8192, 256, 1, 1, 0, &families::kPic16F87x, &packages::kDip40},
    {"PIC16F873A", 0x0E40, 0x000F, 4096, 128, 8, 1, 0, &families::kPic16F87xa, &packages::kDip28},
    {"PIC16F874A", 0x0E60, 0x000F, 4096, 128, 8, 1, 0, &families::kPic16F87xa, &packages::kDip40},
    {"PIC16F876A", 0x0E00, 0x000F, 8192, 256, 8, 1, 0, &families::kPic16F87xa, &packages::kDip28},
    {"PIC16F877A", 0x0E20, 0x000F, 8192, 256, 8, 1, 0, &families::kPic16F87xa, &packages::kDip40},
    {"PIC16F84A", 0x0560, 0x001F, 1024, 64, 1, 1, 0, &families::kPic16F84a, &packages::kDip18NoPgm},
    {"PIC16F627A", 0x1040, 0x001F, 1024, 128, 1, 1, 0, &families::kPic16F62xa,
     &packages::kDip18Rb4Pgm},
    {"PIC16F628A", 0x1060, 0x001F, 2048, 128, 1, 1, 0, &families::kPic16F62xa,
     &packages::kDip18Rb4Pgm},
    {"PIC16F648A", 0x1100, 0x001F, 4096, 256, 1, 1, 0, &families::kPic16F62xa,
     &packages::kDip18Rb4Pgm},
    {"PIC16F87", 0x0720, 0x000F, 4096, 256, 4, 2, 0, &families::kPic16F8788, &packages::kDip18},
    {"PIC16F88", 0x0760, 0x000F, 4096, 256, 4, 2, 0, &families::kPic16F8788, &packages::kDip18},
    {"PIC16F818", 0x04C0, 0x000F, 1024, 128, 4, 1, 0, &families::kPic16F81x, &packages::kDip18},
    {"PIC16F819", 0x04E0, 0x000F, 2048, 256, 4, 1, 0, &families::kPic16F81x, &packages::kDip18},
    {"PIC16F882", 0x2000, 0x001F, 2048, 128, 4, 2, 1, &families::kPic16F88x, &packages::kDip28Icsp},
    {"PIC16F883", 0x2020, 0x001F, 4096, 256, 4, 2, 1, &families::kPic16F88x, &packages::kDip28Icsp},
    {"PIC16F884", 0x2040, 0x001F, 4096, 256, 4, 2, 1, &families::kPic16F88x, &packages::kDip40Icsp},
    {"PIC16F886", 0x2060, 0x001F, 8192, 256, 8, 2, 1, &families::kPic16F88x, &packages::kDip28Icsp},
    {"PIC16F887", 0x2080, 0x001F, 8192, 256, 8, 2, 1, &families::kPic16F88x, &packages::kDip40Icsp},
};

// The device the window programs.
const Device& WindowDevice();

// The device whose ID the word carries, or null.
const Device* IdentifyDevice(uint16_t deviceIdWord);
// The device of that name (upper or lower case, "PIC" optional), or null.
const Device* FindDevice(std::string_view name);

// Why `name` names no device of the table; empty when it names one.
std::string DeviceNameError(std::string_view name);

// The devices in words, for help texts and messages: "PIC16F873, PIC16F874,
// ... and PIC16F887"; or only those `only` picks.
std::string DeviceList(const std::function<bool(const Device&)>& only = {});

// What a device ID word that no device has means: "unknown device (device ID
// 1234H): it is none of the N devices Korvex programs", N being the table's
// length; in every front end's words.
std::string UnknownDeviceText(uint16_t deviceIdWord);

// What a device ID word read from the chip means when no device has it: the data
// line stayed high (3FFFH) or low (0000H) through the whole read, so no chip
// answered at all.
inline bool NoChipAnswers(uint16_t deviceIdWord) {
    return deviceIdWord == 0x3FFF || deviceIdWord == 0x0000;
}

} // namespace korvex
