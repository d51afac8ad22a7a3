// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1764/1765/1768/1769, from Microchip DS40001754 (rev. A, the
// PIC16F176X memory programming document), with what Enhanced.h says of the
// whole enhanced mid-range; no data EEPROM.
//
// 32 write latches, two configuration words, calibration words from 8009H: nine
// on the PIC16F1764 and 1765, twelve on the 1768 and 1769; no data EEPROM; the
// device ID word is all ID, the revision at 8005H. The copy of DS40001754 was
// not at hand and gputils 1.4.0 has no header for these parts: their
// configuration bits and fields are the PIC16F171X's (the option names public
// configuration listings give for the PIC16F1769 are the same; their bit
// positions were not seen), the latches and calibration words public tools'
// readings, the times those of the family's other documents.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F176X",
    .document = "Microchip DS40001754",
};

} // namespace

constinit const Family kPic16F176x = Base(kTitle, false, kFieldsWithPeripheralPinSelect);

} // namespace korvex::families
