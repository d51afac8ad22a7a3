// SPDX-License-Identifier: GPL-3.0-or-later
// Configuration settings the 8-, 14- and 20-pin mid-range families share, as
// gputils' processor headers name them (p12f629.inc, p12f683.inc,
// p12f609.inc, p16f785.inc): FOSC2:FOSC0 in bits 2:0 with the clock on the
// OSC1 and OSC2 pins (GP5/GP4 or RA5/RA4), 100 and 101 the internal
// oscillator; BOREN1:BOREN0 in bits 9:8.
#pragma once

#include "Classic.h"

namespace korvex::families {

inline constexpr Setting kOscPinOscillators[] = {
    {0, "LP"},
    {1, "XT"},
    {2, "HS"},
    {3, "EC (OSC2 is I/O)"},
    {4, "internal (OSC1 and OSC2 are I/O)", setting::kInternalOscillator},
    {5, "internal (clock out on OSC2)", setting::kInternalOscillator},
    {6, "RC (OSC2 is I/O)"},
    {7, "RC (clock out on OSC2)"},
};

// BOREN1:BOREN0 with the software setting (01: the SBOREN bit decides).
inline constexpr Setting kBrownOutBySoftware[] = {
    {0x0000, "off"}, {0x0100, "by SBOREN"}, {0x0200, "on, off in Sleep"}, {0x0300, "on"}};
// BOREN1:BOREN0 without it: 01 has no symbol.
inline constexpr Setting kBrownOutOnOff[] = {
    {0x0000, "off"}, {0x0200, "on, off in Sleep"}, {0x0300, "on"}};

// The first configuration word of the PIC12F683/16F6XX (DS41204), the PIC16F785
// (DS41237) and the PIC16F91X (DS41244), as gputils' headers give it:
// FOSC2:FOSC0 (bits 2:0), WDTE (3), PWRTE (4, clear: on), MCLRE (5), CP (6,
// clear: program memory protected), CPD (7, clear: the data EEPROM protected),
// BOREN1:BOREN0 (9:8), IESO (10), FCMEN (11); a family's own bit 12 after them.
inline constexpr Field kOscillatorField{"Oscillator", 0, 0x0007, kOscPinOscillators};
inline constexpr Field kWatchdogField{"Watchdog timer", 0, 0x0008, kOnWhenSet<0x0008>};
inline constexpr Field kPowerUpField{"Power-up timer", 0, 0x0010, kOnWhenClear<0x0010>};
inline constexpr Field kMclrField{"MCLR pin", 0, 0x0020, kMclrPin};
template <const Field&... Own>
inline constexpr Field kTwelveBitFields[] = {
    kOscillatorField,
    kWatchdogField,
    kPowerUpField,
    kMclrField,
    {"Code protection", 0, 0x0040, kAllProtectedWhenClear<0x0040>},
    {"Data EEPROM protection", 0, 0x0080, kEepromProtectedWhenClear<0x0080>},
    {"Brown-out reset", 0, 0x0300, kBrownOutBySoftware},
    {"Internal/external switchover", 0, 0x0400, kOnWhenSet<0x0400>},
    {"Fail-safe clock monitor", 0, 0x0800, kOnWhenSet<0x0800>},
    Own...,
};

} // namespace korvex::families
