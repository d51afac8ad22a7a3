// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1512/1513/1516/1517/1518/1519/1526/1527, from Microchip DS41442
// (rev. B, the PIC16F151X/152X memory programming document, its command table
// on page 17 as public tools cite it), with what Enhanced.h says of the whole
// enhanced mid-range; no data EEPROM.
//
// 32 write latches, two configuration words (VCAPEN on the F parts only: an LF
// part reads its bit 4 as 1), two calibration words at 8009H-800AH, no data
// EEPROM; the revision in bits 4:0 of the device ID word. The document lets the
// configuration words be written internally timed only, which is all Korvex
// uses. Latches and calibration words as public tools read DS41442.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F151X/152X",
    .document = "Microchip DS41442",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,  {"Voltage regulator capacitor (VCAP)", 1, 0x0010, kOnWhenClear<0x0010>},
    kStackResetField,       kBrownOutVoltageField,
    kLowPowerBrownOutField, kDebuggerField,
    kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1, kConfig2);

} // namespace

constinit const Family kPic16F151x = Base(kTitle, false, kFields);

} // namespace korvex::families
