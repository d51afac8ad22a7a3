// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1454/1455/1459, from Microchip DS41620 (rev. C, the PIC16F145X
// memory programming document, its command table on page 14 as public tools
// cite it), with what Enhanced.h says of the whole enhanced mid-range; no data
// EEPROM.
//
// 32 write latches, two configuration words (with the USB clock's fields), two
// calibration words at 8009H-800AH, a high-endurance flash block but no data
// EEPROM. The device ID word at 8006H is all ID; the revision has its own word
// at 8005H. ICSPCLK and ICSPDAT are RC1 and RC0 (RA0 and RA1 are the USB
// lines). Latches, calibration words and the ID form as public tools read
// DS41620.
//
// The checksum, from DS41620C section 7.3 and its Table 7-1 (page 28):
// program memory and configuration word 1 masked with 3EFFH, word 2 with
// 3FF3H, the same for the three parts; with CP on, the configuration words
// and the user IDs' low nibbles, no program memory. Its Examples 7-1 to 7-4
// (pages 28-31): a blank PIC16F1459 5EF2H, with 00AAH at the first and the
// last word E048H; protected with user IDs 6, 7, 1, 2 E584H, and with E, 8,
// 5, 8 and 00AAH at both ends 66CAH.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

constexpr Setting kCpuDivider[] = {
    {0x0000, "none"}, {0x0010, "by 2"}, {0x0020, "by 3"}, {0x0030, "by 6"}};
constexpr Setting kUsbClock[] = {{0x0040, "48 MHz system clock"}, {0, "24 MHz system clock"}};
constexpr Setting kPllMultiplier[] = {{0x0080, "3x"}, {0, "4x"}};
constexpr Title kTitle{
    .name = "PIC16F145X",
    .document = "Microchip DS41620",
};

constexpr Field kConfig2[] = {
    kWriteProtectionField,
    {"CPU clock divider", 1, 0x0030, kCpuDivider},
    {"USB low-speed clock", 1, 0x0040, kUsbClock},
    {"PLL multiplier", 1, 0x0080, kPllMultiplier},
    {"PLL", 1, 0x0100, kOnWhenSet<0x0100>},
    kStackResetField,
    kBrownOutVoltageField,
    kLowPowerBrownOutField,
    kDebuggerField,
    kLowVoltageField,
};
constexpr auto kFields = Join(kConfig1, kConfig2);
constexpr ChecksumRule kChecksumRule{.source = "DS41620C section 7.3, Table 7-1 (page 28)",
                                     .configMask = {0x3EFF, 0x3FF3}};

} // namespace

constinit const Family kPic16F145x = Base(kTitle, false, kFields, kChecksumRule);

} // namespace korvex::families
