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

} // namespace korvex::families
