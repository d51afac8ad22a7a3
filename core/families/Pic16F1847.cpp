// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12(L)F1840 and PIC16(L)F1847, from Microchip DS41439 (rev. A, the
// PIC12F1840/16F1847 memory programming document, its command table on page 11
// as public tools cite it), with what Enhanced.h says of the whole enhanced
// mid-range; a data EEPROM of 256 bytes.
//
// Its own document, not DS41390's: 32 write latches, two configuration words,
// two calibration words at 8009H-800AH, the revision in bits 4:0 of the device
// ID word; latches and calibration words as public tools read DS41439.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC12F1840/16F1847",
    .document = "Microchip DS41439",
};

} // namespace

constinit const Family kPic16F1847 = Base(kTitle, true, kFieldsWithPll);

} // namespace korvex::families
