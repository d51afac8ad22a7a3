// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1773/1776/1777/1778/1779, from Microchip DS40001792 (rev. A, the
// PIC16F177X memory programming document, its command table on page 15 as
// public tools cite it), with what Enhanced.h says of the whole enhanced mid-
// range; no data EEPROM.
//
// 32 write latches, two configuration words, sixteen calibration words at
// 8009H-8018H, no data EEPROM; the device ID word is all ID, the revision at
// 8005H. The IDs come from one public device list only. gputils 1.4.0 has no
// header for these parts: their configuration bits and fields are the
// PIC16F171X's (the option names public configuration listings give for the
// PIC16F1779 are the same; their bit positions were not seen); the times are
// those of the family's other documents.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F177X",
    .document = "Microchip DS40001792",
};

} // namespace

constinit const Family kPic16F177x = Base(kTitle, false, kFieldsWithPeripheralPinSelect);

} // namespace korvex::families
