// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1933/1934/1936/1937/1938/1939/1946/1947, from Microchip DS41397
// (rev. B, the PIC16F193X/194X memory programming document, its command table
// on page 19 as public tools cite it), with what Enhanced.h says of the whole
// enhanced mid-range; a data EEPROM of 256 bytes.
//
// 8 write latches (not more: a 16K-word part is written in 2048 rows; the erase
// rows are 32 words), two configuration words (VCAPEN, bits 5:4, on the F parts
// only), two calibration words at 8009H-800AH, a data EEPROM of 256 bytes; the
// revision in bits 4:0 of the device ID word. The document lets the
// configuration words be written internally timed only, which is all Korvex
// uses. Latches and calibration words as public tools read DS41397 (two tools
// agree on the 8 latches).
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

// VCAPEN: the pin of the regulator's capacitor; the 64-pin parts implement
// bit 4 alone (bit 5 reads 1), clear for their VCAP pin.
constexpr Setting kVcap[] = {{0x0000, "on RA0"},
                             {0x0010, "on RA5"},
                             {0x0020, "on RA6 (the 64-pin parts: on their VCAP pin)"},
                             {0x0030, "off"}};
constexpr Title kTitle{
    .name = "PIC16F193X/194X",
    .document = "Microchip DS41397",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,
    {"Voltage regulator capacitor (VCAP)", 1, 0x0030, kVcap},
    kPllField,
    kStackResetField,
    kBrownOutVoltageField,
    kDebuggerField,
    kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1WithEeprom, kConfig2);

} // namespace

constinit const Family kPic16F193x = Base(kTitle, true, kFields);

} // namespace korvex::families
