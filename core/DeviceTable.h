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
//   The enhanced mid-range, the PIC12(L)F1xxx and PIC16(L)F1xxx, each family
//   from its memory programming document (the files of families/ name them)
//   as far as it was at hand; none of those documents could be read as text
//   here, so these rows are public readings of them: the device IDs (F and
//   LF) from two public programmer tools' device lists, which agree (the
//   PIC16F177X's from one list only; one list's PIC16F1619 entries are
//   swapped, the other's taken); which devices keep the revision in a word
//   of its own (8005H), from the same lists; program words and data EEPROM
//   bytes from gputils' processor headers and linker scripts (the PIC16F176X
//   and 177X, which gputils 1.4.0 lacks, from a public tool's device map);
//   the write latches and calibration words from a public tool's device map,
//   with two others agreeing where they have the part; the bits each
//   configuration word implements as the union of the bits gputils' option
//   symbols clear (the PIC16F176X and 177X by analogy with the PIC16F171X).
// The IDs and sizes were checked against the device lists of public programmer
// tools and gputils' processor headers. The stored copies of DS30262, DS39603
// and DS41287 at hand were incomplete: their device ID tables, the latches of
// the PIC16F87/88 and 818/819 and the 16F88X's calibration word at 2009H are
// taken from those cross-checks, not from the documents themselves (the tools
// disagree on the revision bits of the PIC16F87/88 and 818/819: four as here,
// or five; no ID differs either way).
// The checksum masks of the PIC12(L)F1822's rows, 3FFFH and 3703H where the
// rest of its family has 3713H for word 2: DS41390 Table 7-1 (page 30).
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

    // The enhanced mid-range, F and LF parts (each LF part has an ID of its
    // own): name, ID, revision bits (0: the ID word is all ID, the revision
    // has its own word), program words, EEPROM bytes, latches, configuration
    // words, calibration words, family, package, and the bits each
    // configuration word implements. One row a line.
    // clang-format off
    {"PIC12F1822", 0x2700, 0x001F, 2048, 256, 16, 2, 2, &families::kPic16F182x, &packages::kDip8Ra, {0x3FFF, 0x3703}, {0x3FFF, 0x3703}},
    {"PIC12LF1822", 0x2800, 0x001F, 2048, 256, 16, 2, 2, &families::kPic16F182x, &packages::kDip8Ra, {0x3FFF, 0x3703}, {0x3FFF, 0x3703}},
    {"PIC16F1823", 0x2720, 0x001F, 2048, 256, 16, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16LF1823", 0x2820, 0x001F, 2048, 256, 16, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16F1824", 0x2740, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16LF1824", 0x2840, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16F1825", 0x2760, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16LF1825", 0x2860, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip14, {0x3FFF, 0x3703}},
    {"PIC16F1826", 0x2780, 0x001F, 2048, 256, 8, 2, 2, &families::kPic16F182x, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC16LF1826", 0x2880, 0x001F, 2048, 256, 8, 2, 2, &families::kPic16F182x, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC16F1827", 0x27A0, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F182x, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC16LF1827", 0x28A0, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F182x, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC16F1828", 0x27C0, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip20, {0x3FFF, 0x3703}},
    {"PIC16LF1828", 0x28C0, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip20, {0x3FFF, 0x3703}},
    {"PIC16F1829", 0x27E0, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip20, {0x3FFF, 0x3703}},
    {"PIC16LF1829", 0x28E0, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F182x, &packages::kDip20, {0x3FFF, 0x3703}},
    {"PIC12F1840", 0x1B80, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F1847, &packages::kDip8Ra, {0x3FFF, 0x3703}},
    {"PIC12LF1840", 0x1BC0, 0x001F, 4096, 256, 32, 2, 2, &families::kPic16F1847, &packages::kDip8Ra, {0x3FFF, 0x3703}},
    {"PIC16F1847", 0x1480, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F1847, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC16LF1847", 0x14A0, 0x001F, 8192, 256, 32, 2, 2, &families::kPic16F1847, &packages::kEnhanced18, {0x3FFF, 0x3703}},
    {"PIC12F1501", 0x2CC0, 0x001F, 1024, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip8Ra, {0x0EFB, 0x2E03}},
    {"PIC12LF1501", 0x2D80, 0x001F, 1024, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip8Ra, {0x0EFB, 0x2E03}},
    {"PIC16F1503", 0x2CE0, 0x001F, 2048, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip14, {0x0EFB, 0x2E03}},
    {"PIC16LF1503", 0x2DA0, 0x001F, 2048, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip14, {0x0EFB, 0x2E03}},
    {"PIC16F1507", 0x2D00, 0x001F, 2048, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x0EFB, 0x2E03}},
    {"PIC16LF1507", 0x2DC0, 0x001F, 2048, 0, 16, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x0EFB, 0x2E03}},
    {"PIC16F1508", 0x2D20, 0x001F, 4096, 0, 32, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x3EFF, 0x3E03}},
    {"PIC16LF1508", 0x2DE0, 0x001F, 4096, 0, 32, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x3EFF, 0x3E03}},
    {"PIC16F1509", 0x2D40, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x3EFF, 0x3E03}},
    {"PIC16LF1509", 0x2E00, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F150x, &packages::kDip20, {0x3EFF, 0x3E03}},
    {"PIC16F1454", 0x3020, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced14Usb, {0x3EFF, 0x3FF3}},
    {"PIC16LF1454", 0x3024, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced14Usb, {0x3EFF, 0x3FF3}},
    {"PIC16F1455", 0x3021, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced14Usb, {0x3EFF, 0x3FF3}},
    {"PIC16LF1455", 0x3025, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced14Usb, {0x3EFF, 0x3FF3}},
    {"PIC16F1459", 0x3023, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced20Usb, {0x3EFF, 0x3FF3}},
    {"PIC16LF1459", 0x3027, 0x0000, 8192, 0, 32, 2, 2, &families::kPic16F145x, &packages::kEnhanced20Usb, {0x3EFF, 0x3FF3}},
    {"PIC16F1512", 0x1700, 0x001F, 2048, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1512", 0x1720, 0x001F, 2048, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1513", 0x1640, 0x001F, 4096, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1513", 0x1740, 0x001F, 4096, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1516", 0x1680, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1516", 0x1780, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1517", 0x16A0, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1517", 0x17A0, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1518", 0x16C0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1518", 0x17C0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1519", 0x16E0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3E13}},
    {"PIC16LF1519", 0x17E0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3E03}},
    {"PIC16F1526", 0x1580, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kEnhanced64, {0x3EFF, 0x3E13}},
    {"PIC16LF1526", 0x15C0, 0x001F, 8192, 0, 32, 2, 2, &families::kPic16F151x, &packages::kEnhanced64, {0x3EFF, 0x3E03}},
    {"PIC16F1527", 0x15A0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kEnhanced64, {0x3EFF, 0x3E13}},
    {"PIC16LF1527", 0x15E0, 0x001F, 16384, 0, 32, 2, 2, &families::kPic16F151x, &packages::kEnhanced64, {0x3EFF, 0x3E03}},
    {"PIC12F1571", 0x3051, 0x0000, 1024, 0, 16, 2, 3, &families::kPic12F157x, &packages::kDip8Ra, {0x0EFB, 0x3F03}},
    {"PIC12LF1571", 0x3053, 0x0000, 1024, 0, 16, 2, 3, &families::kPic12F157x, &packages::kDip8Ra, {0x0EFB, 0x3F03}},
    {"PIC12F1572", 0x3050, 0x0000, 2048, 0, 16, 2, 3, &families::kPic12F157x, &packages::kDip8Ra, {0x0EFB, 0x3F03}},
    {"PIC12LF1572", 0x3052, 0x0000, 2048, 0, 16, 2, 3, &families::kPic12F157x, &packages::kDip8Ra, {0x0EFB, 0x3F03}},
    {"PIC16F1613", 0x304C, 0x0000, 2048, 0, 16, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F83, 0x3F7F}},
    {"PIC16LF1613", 0x304D, 0x0000, 2048, 0, 16, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F83, 0x3F7F}},
    {"PIC16F1614", 0x3078, 0x0000, 4096, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16LF1614", 0x307A, 0x0000, 4096, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16F1615", 0x307C, 0x0000, 8192, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip20, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16LF1615", 0x307E, 0x0000, 8192, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip20, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16F1618", 0x3079, 0x0000, 4096, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16LF1618", 0x307B, 0x0000, 4096, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip14, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16F1619", 0x307D, 0x0000, 8192, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip20, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16LF1619", 0x307F, 0x0000, 8192, 0, 32, 3, 3, &families::kPic16F161x, &packages::kDip20, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16F1703", 0x3061, 0x0000, 2048, 0, 16, 2, 4, &families::kPic16F170x, &packages::kDip14, {0x0EFB, 0x3F87}},
    {"PIC16LF1703", 0x3063, 0x0000, 2048, 0, 16, 2, 4, &families::kPic16F170x, &packages::kDip14, {0x0EFB, 0x3F87}},
    {"PIC16F1704", 0x3043, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16LF1704", 0x3045, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16F1705", 0x3055, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16LF1705", 0x3057, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16F1707", 0x3060, 0x0000, 2048, 0, 16, 2, 4, &families::kPic16F170x, &packages::kDip20, {0x0EFB, 0x3F87}},
    {"PIC16LF1707", 0x3062, 0x0000, 2048, 0, 16, 2, 4, &families::kPic16F170x, &packages::kDip20, {0x0EFB, 0x3F87}},
    {"PIC16F1708", 0x3042, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16LF1708", 0x3044, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16F1709", 0x3054, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16LF1709", 0x3056, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F170x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16F1713", 0x3049, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1713", 0x304B, 0x0000, 4096, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1716", 0x3048, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1716", 0x304A, 0x0000, 8192, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1718", 0x305B, 0x0000, 16384, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1718", 0x305E, 0x0000, 16384, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1719", 0x305A, 0x0000, 16384, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1719", 0x305D, 0x0000, 16384, 0, 32, 2, 8, &families::kPic16F171x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1764", 0x3080, 0x0000, 4096, 0, 32, 2, 9, &families::kPic16F176x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16LF1764", 0x3082, 0x0000, 4096, 0, 32, 2, 9, &families::kPic16F176x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16F1765", 0x3081, 0x0000, 8192, 0, 32, 2, 9, &families::kPic16F176x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16LF1765", 0x3083, 0x0000, 8192, 0, 32, 2, 9, &families::kPic16F176x, &packages::kDip14, {0x3EFF, 0x3F87}},
    {"PIC16F1768", 0x3084, 0x0000, 4096, 0, 32, 2, 12, &families::kPic16F176x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16LF1768", 0x3086, 0x0000, 4096, 0, 32, 2, 12, &families::kPic16F176x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16F1769", 0x3085, 0x0000, 8192, 0, 32, 2, 12, &families::kPic16F176x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16LF1769", 0x3087, 0x0000, 8192, 0, 32, 2, 12, &families::kPic16F176x, &packages::kDip20, {0x3EFF, 0x3F87}},
    {"PIC16F1773", 0x308A, 0x0000, 4096, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1773", 0x308C, 0x0000, 4096, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1776", 0x308B, 0x0000, 8192, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1776", 0x308D, 0x0000, 8192, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1777", 0x308E, 0x0000, 8192, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1777", 0x3091, 0x0000, 8192, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1778", 0x308F, 0x0000, 16384, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1778", 0x3092, 0x0000, 16384, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip28IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1779", 0x3090, 0x0000, 16384, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16LF1779", 0x3093, 0x0000, 16384, 0, 32, 2, 16, &families::kPic16F177x, &packages::kDip40IcspNoPgm, {0x3EFF, 0x3F87}},
    {"PIC16F1782", 0x2A00, 0x001F, 2048, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1782", 0x2AA0, 0x001F, 2048, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1783", 0x2A20, 0x001F, 4096, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1783", 0x2AC0, 0x001F, 4096, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1784", 0x2A40, 0x001F, 4096, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1784", 0x2AE0, 0x001F, 4096, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1786", 0x2A60, 0x001F, 8192, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1786", 0x2B00, 0x001F, 8192, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1787", 0x2A80, 0x001F, 8192, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1787", 0x2B20, 0x001F, 8192, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1788", 0x302B, 0x0000, 16384, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1788", 0x302D, 0x0000, 16384, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1789", 0x302A, 0x0000, 16384, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F23}},
    {"PIC16LF1789", 0x302C, 0x0000, 16384, 256, 32, 2, 11, &families::kPic16F178x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3F03}},
    {"PIC16F1933", 0x2300, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1933", 0x2400, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1934", 0x2340, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1934", 0x2440, 0x001F, 4096, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1936", 0x2360, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1936", 0x2460, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1937", 0x2380, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1937", 0x2480, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1938", 0x23A0, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1938", 0x24A0, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip28IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1939", 0x23C0, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3733}},
    {"PIC16LF1939", 0x24C0, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kDip40IcspNoPgm, {0x3FFF, 0x3703}},
    {"PIC16F1946", 0x2500, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kEnhanced64, {0x3FFF, 0x3713}},
    {"PIC16LF1946", 0x2580, 0x001F, 8192, 256, 8, 2, 2, &families::kPic16F193x, &packages::kEnhanced64, {0x3FFF, 0x3703}},
    {"PIC16F1947", 0x2520, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kEnhanced64, {0x3FFF, 0x3713}},
    {"PIC16LF1947", 0x25A0, 0x001F, 16384, 256, 8, 2, 2, &families::kPic16F193x, &packages::kEnhanced64, {0x3FFF, 0x3703}},
    // clang-format on
};

// The device the window programs.
const Device& WindowDevice();

// The device whose ID the word carries, or null; with `readAs`, only among
// the devices whose identity is read as that family's (ReadAlike).
const Device* IdentifyDevice(uint16_t deviceIdWord, const Family* readAs = nullptr);
// Every device whose ID the word carries (with `readAs`, among those read
// alike): more than one where devices share an ID (the ID alone cannot tell
// them apart).
std::vector<const Device*> DevicesWithId(uint16_t deviceIdWord, const Family* readAs = nullptr);
// The device of the table without a device ID word, or null.
const Device* DeviceWithoutId();

// Whether two families' chips are identified alike: programming mode entered
// the same ways, and the device ID read by the same commands from the same
// place. A chip is identified by reading it as one family of each such kind
// (the classic mid-range with its ID at 2006H; the enhanced mid-range, by
// high voltage or by the key, with its ID at 8006H and maybe a revision word).
bool ReadAlike(const Family& a, const Family& b);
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
