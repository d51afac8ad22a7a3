// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1713/1716/1718/1719, from Microchip DS40001714 (rev. C, the
// PIC16F171X memory programming document), with what Enhanced.h says of the
// whole enhanced mid-range; no data EEPROM.
//
// 32 write latches, two configuration words, eight calibration words at
// 8009H-8010H, no data EEPROM; the device ID word is all ID, the revision at
// 8005H. The copy of DS40001714 was not at hand: latches, calibration words and
// ID form are public tools' readings, the times those of the family's other
// documents.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F171X",
    .document = "Microchip DS40001714",
};

} // namespace

constinit const Family kPic16F171x = Base(kTitle, false, kFieldsWithPeripheralPinSelect);

} // namespace korvex::families
