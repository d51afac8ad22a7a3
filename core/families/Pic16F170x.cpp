// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1703/1704/1705/1707/1708/1709, from Microchip DS40001683 (rev.
// B, the PIC16F170X memory programming document, its command table on page 16
// as public tools cite it), with what Enhanced.h says of the whole enhanced
// mid-range; no data EEPROM.
//
// Write latches: 16 on the 2K-word PIC16F1703 and 1707, 32 on the others; two
// configuration words; calibration words from 8009H: four on the PIC16F1703 and
// 1707, eight on the others; no data EEPROM; the device ID word is all ID, the
// revision at 8005H. Latches, calibration words and ID form as public tools
// read DS40001683.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F170X",
    .document = "Microchip DS40001683",
};

} // namespace

constinit const Family kPic16F170x = Base(kTitle, false, kFieldsWithPeripheralPinSelect);

} // namespace korvex::families
