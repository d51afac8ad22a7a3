// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12(L)F1822 and PIC16(L)F1823/1824/1825/1826/1827/1828/1829, from
// Microchip DS41390 (rev. D, the PIC12F1822/16F182X memory programming
// document, its command table on page 13 as public tools cite it), with what
// Enhanced.h says of the whole enhanced mid-range; a data EEPROM of 256 bytes.
//
// Write latches: 16 on the PIC12F1822 and 16F1823, 8 on the PIC16F1826 and 1827
// (whose erase rows are 32 words), 32 on the others; two configuration words;
// two calibration words at 8009H-800AH; the device ID word carries the revision
// in bits 4:0. The latches and calibration words are public tools' readings of
// DS41390 (two tools agree on the latches), the IDs those of two public device
// lists; the configuration bits each part implements gputils'.
//
// The checksum, from DS41390 section 7.4 and its Table 7-1 (page 30): program
// memory and configuration word 1 masked with 3FFFH, word 2 with 3713H (its
// bit 4, which the parts keep reserved and gputils does not name, counts);
// 3703H on the PIC12(L)F1822 alone (their rows say so). With CP on, the
// configuration words and the user IDs' low nibbles, no program memory. Its
// Example 7-1: a blank PIC16F1827 sums to 6712H.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC12F1822/16F182X",
    .document = "Microchip DS41390",
};

constexpr ChecksumRule kChecksumRule{.source = "DS41390 section 7.4, Table 7-1 (page 30)",
                                     .configMask = {0x3FFF, 0x3713}};

} // namespace

constinit const Family kPic16F182x = Base(kTitle, true, kFieldsWithPll, kChecksumRule);

} // namespace korvex::families
