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
//   The rest of the classic mid-range (their documents were not at hand: the
//   IDs, revision bits, sizes and latches are public readings, as each
//   family's file in families/ says): PIC12F629/675, 16F630/676 DS41191;
//   PIC12F683, 16F684/688, 16F631/677/685/687/689/690, 12F635, 16F636/639
//   DS41204; PIC12F609/615, 16F610/616 DS41284; PIC16F785 DS41237;
//   PIC16F913/914/916/917/946 DS41244; PIC16F722-727 DS41332; PIC16F73/74/76/77
//   DS30324; PIC16F716 DS40245; PIC16F84 DS30262 (no device ID word);
//   PIC16F627/628 DS30034. Device IDs from three public tools' device tables
//   (with five revision bits), program words and EEPROM bytes from gputils'
//   linker scripts, checked against two tools. The PIC16F636 and 16F639 share
//   one device ID (10A0H): the ID alone cannot tell them apart.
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
#include <vector>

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
    // The rest of the classic mid-range
    {"PIC12F629", 0x0F80, 0x001F, 1024, 128, 1, 1, 0, &families::kPic12F629, &packages::kDip8Gp},
    {"PIC12F675", 0x0FC0, 0x001F, 1024, 128, 1, 1, 0, &families::kPic12F629, &packages::kDip8Gp},
    {"PIC16F630", 0x10C0, 0x001F, 1024, 128, 1, 1, 0, &families::kPic12F629, &packages::kDip14},
    {"PIC16F676", 0x10E0, 0x001F, 1024, 128, 1, 1, 0, &families::kPic12F629, &packages::kDip14},
    {"PIC12F683", 0x0460, 0x001F, 2048, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip8Gp},
    {"PIC16F684", 0x1080, 0x001F, 2048, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip14},
    {"PIC16F688", 0x1180, 0x001F, 4096, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip14},
    {"PIC16F631", 0x1420, 0x001F, 1024, 128, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC16F677", 0x1440, 0x001F, 2048, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC16F685", 0x04A0, 0x001F, 4096, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC16F687", 0x1320, 0x001F, 2048, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC16F689", 0x1340, 0x001F, 4096, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC16F690", 0x1400, 0x001F, 4096, 256, 4, 1, 1, &families::kPic12F6xx, &packages::kDip20},
    {"PIC12F635", 0x0FA0, 0x001F, 1024, 128, 4, 1, 2, &families::kPic12F6xxWakeUp,
     &packages::kDip8Ra},
    {"PIC16F636", 0x10A0, 0x001F, 2048, 256, 4, 1, 2, &families::kPic12F6xxWakeUp,
     &packages::kDip14},
    {"PIC16F639", 0x10A0, 0x001F, 2048, 256, 4, 1, 2, &families::kPic12F6xxWakeUp,
     &packages::kDip20},
    {"PIC12F609", 0x2240, 0x001F, 1024, 0, 1, 1, 1, &families::kPic12F61x, &packages::kDip8Gp},
    {"PIC12F615", 0x2180, 0x001F, 1024, 0, 1, 1, 1, &families::kPic12F61x, &packages::kDip8Gp},
    {"PIC16F610", 0x2260, 0x001F, 1024, 0, 1, 1, 1, &families::kPic12F61x, &packages::kDip14},
    {"PIC16F616", 0x1240, 0x001F, 2048, 0, 4, 1, 1, &families::kPic12F61x, &packages::kDip14},
    {"PIC16F785", 0x1200, 0x001F, 2048, 256, 4, 1, 2, &families::kPic16F785, &packages::kDip20},
    {"PIC16F913", 0x13E0, 0x001F, 4096, 256, 4, 1, 2, &families::kPic16F91x,
     &packages::kDip28IcspNoPgm},
    {"PIC16F914", 0x13C0, 0x001F, 4096, 256, 4, 1, 2, &families::kPic16F91x,
     &packages::kDip40IcspNoPgm},
    {"PIC16F916", 0x13A0, 0x001F, 8192, 256, 8, 1, 2, &families::kPic16F91x,
     &packages::kDip28IcspNoPgm},
    {"PIC16F917", 0x1380, 0x001F, 8192, 256, 8, 1, 2, &families::kPic16F91x,
     &packages::kDip40IcspNoPgm},
    {"PIC16F946", 0x1460, 0x001F, 8192, 256, 8, 1, 2, &families::kPic16F91x,
     &packages::kTqfp64Icsp},
    {"PIC16F722", 0x1880, 0x001F, 2048, 0, 8, 2, 2, &families::kPic16F72x,
     &packages::kDip28IcspNoPgm},
    {"PIC16F723", 0x1860, 0x001F, 4096, 0, 8, 2, 2, &families::kPic16F72x,
     &packages::kDip28IcspNoPgm},
    {"PIC16F724", 0x1840, 0x001F, 4096, 0, 8, 2, 2, &families::kPic16F72x,
     &packages::kDip40IcspNoPgm},
    {"PIC16F726", 0x1820, 0x001F, 8192, 0, 8, 2, 2, &families::kPic16F72x,
     &packages::kDip28IcspNoPgm},
    {"PIC16F727", 0x1800, 0x001F, 8192, 0, 8, 2, 2, &families::kPic16F72x,
     &packages::kDip40IcspNoPgm},
    {"PIC16F73", 0x0600, 0x001F, 4096, 0, 2, 1, 0, &families::kPic16F7x, &packages::kDip28NoPgm},
    {"PIC16F74", 0x0620, 0x001F, 4096, 0, 2, 1, 0, &families::kPic16F7x, &packages::kDip40NoPgm},
    {"PIC16F76", 0x0640, 0x001F, 8192, 0, 2, 1, 0, &families::kPic16F7x, &packages::kDip28NoPgm},
    {"PIC16F77", 0x0660, 0x001F, 8192, 0, 2, 1, 0, &families::kPic16F7x, &packages::kDip40NoPgm},
    {"PIC16F716", 0x1140, 0x001F, 2048, 0, 4, 1, 0, &families::kPic16F716, &packages::kDip18NoPgm},
    {"PIC16F84", kNoDeviceId, 0x0000, 1024, 64, 1, 1, 0, &families::kPic16F84,
     &packages::kDip18NoPgm},
    {"PIC16F627", 0x07A0, 0x001F, 1024, 128, 1, 1, 0, &families::kPic16F62x,
     &packages::kDip18Rb4Pgm},
    {"PIC16F628", 0x07C0, 0x001F, 2048, 128, 1, 1, 0, &families::kPic16F62x,
     &packages::kDip18Rb4Pgm},
};

// The device the window programs.
const Device& WindowDevice();

// The device whose ID the word carries, or null.
const Device* IdentifyDevice(uint16_t deviceIdWord);
// Every device whose ID the word carries: more than one where devices share
// an ID (the ID alone cannot tell them apart).
std::vector<const Device*> DevicesWithId(uint16_t deviceIdWord);
// The device of the table without a device ID word, or null.
const Device* DeviceWithoutId();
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
