// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16(L)F1613/1614/1615/1618/1619, from Microchip DS40001720 (rev. B, the
// PIC16F161X memory programming document), with what Enhanced.h says of the
// whole enhanced mid-range; no data EEPROM.
//
// Write latches: 16 on the PIC16F1613, 32 on the others; three configuration
// words (CONFIG3 the windowed watchdog's); three calibration words at
// 800AH-800CH after them; no data EEPROM; the device ID word is all ID, the
// revision at 8005H. The copy of DS40001720 was not at hand: latches,
// calibration words and ID form are public tools' readings, the times those of
// the family's other documents.
#include "Enhanced.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace enhanced;

// CONFIG3: the windowed watchdog. WDTCPS: 1:32 (1 ms) doubled at each step up
// to 1:8388608 (256 s), or the software's WDTPS; WDTCWS: the window open 12.5%
// to 100% of the period, or the software's WDTWS; WDTCCS: its clock.
constexpr Setting kWatchdogPeriod[] = {
    {0x00, "1 ms"},  {0x01, "2 ms"},  {0x02, "4 ms"},   {0x03, "8 ms"},   {0x04, "16 ms"},
    {0x05, "32 ms"}, {0x06, "64 ms"}, {0x07, "128 ms"}, {0x08, "256 ms"}, {0x09, "512 ms"},
    {0x0A, "1 s"},   {0x0B, "2 s"},   {0x0C, "4 s"},    {0x0D, "8 s"},    {0x0E, "16 s"},
    {0x0F, "32 s"},  {0x10, "64 s"},  {0x11, "128 s"},  {0x12, "256 s"},  {0x1F, "by WDTPS"}};
constexpr Setting kWatchdogWindow[] = {{0x0000, "open 12.5% of the period"},
                                       {0x0100, "open 25%"},
                                       {0x0200, "open 37.5%"},
                                       {0x0300, "open 50%"},
                                       {0x0400, "open 62.5%"},
                                       {0x0500, "open 75%"},
                                       {0x0600, "open 100% (no window)"},
                                       {0x0700, "by WDTWS"}};
constexpr Setting kWatchdogClock[] = {
    {0x0000, "LFINTOSC 31 kHz"}, {0x0800, "MFINTOSC 31.25 kHz"}, {0x3800, "by WDTCS"}};
constexpr Title kTitle{
    .name = "PIC16F161X",
    .document = "Microchip DS40001720",
};

constexpr Field kFields[] = {
    kOscillatorField,
    kPowerUpField,
    kMclrField,
    kCodeProtectionField,
    kBrownOutField,
    kClockOutField,
    kSwitchoverField,
    kClockMonitorField,
    kWriteProtectionField,
    {"Peripheral pin select lock", 1, 0x0004, kPpsLock},
    {"Zero-cross detector", 1, 0x0080, kZeroCrossAlways},
    kPllField,
    kStackResetField,
    kBrownOutVoltageField,
    kLowPowerBrownOutField,
    kDebuggerField,
    kLowVoltageField,
    {"Watchdog period", 2, 0x001F, kWatchdogPeriod},
    {"Watchdog timer", 2, 0x0060, kWatchdog<5>},
    {"Watchdog window", 2, 0x0700, kWatchdogWindow},
    {"Watchdog clock", 2, 0x3800, kWatchdogClock},
};

} // namespace

constinit const Family kPic16F161x = Base(kTitle, false, kFields);

} // namespace korvex::families
