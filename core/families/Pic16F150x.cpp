// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12(L)F1501 and PIC16(L)F1503/1507/1508/1509, from Microchip DS41573
// (rev. C, the PIC12F1501/16F150X memory programming document, its command
// table on page 15 as public tools cite it), with what Enhanced.h says of the
// whole enhanced mid-range; no data EEPROM.
//
// Write latches: 16 on the 1K- and 2K-word parts (PIC12F1501, 16F1503, 1507),
// 32 on the PIC16F1508 and 1509; two configuration words (the small parts
// implement two FOSC bits and no IESO, FCMEN or DEBUG, by gputils' headers);
// two calibration words at 8009H-800AH; the revision in bits 4:0 of the device
// ID word. Latches and calibration words as public tools read DS41573.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC12F1501/16F150X",
    .document = "Microchip DS41573",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,  kStackResetField, kBrownOutVoltageField,
    kLowPowerBrownOutField, kDebuggerField,   kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1, kConfig2);

} // namespace

constinit const Family kPic16F150x = Base(kTitle, false, kFields);

} // namespace korvex::families
