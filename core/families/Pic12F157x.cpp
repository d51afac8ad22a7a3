// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12(L)F1571/1572, from Microchip DS40001713 (rev. A, the
// PIC12F1571/1572 memory programming document), with what Enhanced.h says of
// the whole enhanced mid-range; no data EEPROM.
//
// 16 write latches, two configuration words, three calibration words at
// 8009H-800BH, no data EEPROM; the device ID word is all ID, the revision at
// 8005H. The copy of DS40001713 was not at hand: the latches, calibration words
// and ID form are public tools' readings, the times those of the family's other
// documents (a public tool gives the same figures for all).
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Title kTitle{
    .name = "PIC12F1571/1572",
    .document = "Microchip DS40001713",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,  kPllField,      kStackResetField, kBrownOutVoltageField,
    kLowPowerBrownOutField, kDebuggerField, kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1, kConfig2);

} // namespace

constinit const Family kPic12F157x = Base(kTitle, false, kFields);

} // namespace korvex::families
