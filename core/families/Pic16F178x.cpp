// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1782/1783/1784/1786/1787/1788/1789, from Microchip DS41457 (rev.
// E, the PIC16F178X memory programming document, its command table on page 19
// as public tools cite it), with what Enhanced.h says of the whole enhanced
// mid-range; a data EEPROM of 256 bytes.
//
// 32 write latches, two configuration words (VCAPEN, bit 5, on the F parts
// only), eleven words after them kept by the factory (8009H-8013H: calibration
// words and reserved words, which no erase or write touches), a data EEPROM of
// 256 bytes. The PIC16F1782-1787's device ID word carries the revision in bits
// 4:0; the PIC16F1788 and 1789's is all ID, with the revision at 8005H (public
// tools agree). Latches and calibration words as public tools read DS41457.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC16F178X",
    .document = "Microchip DS41457",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,
    {"Voltage regulator capacitor (VCAP)", 1, 0x0020, kOnWhenClear<0x0020>},
    kPllField,
    kStackResetField,
    kBrownOutVoltageField,
    kLowPowerBrownOutField,
    kDebuggerField,
    kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1WithEeprom, kConfig2);

} // namespace

constinit const Family kPic16F178x = Base(kTitle, true, kFields);

} // namespace korvex::families
