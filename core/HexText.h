// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers as Korvex's messages write them: upper-case hexadecimal with a fixed
// number of digits, "0004H" with the H and "0004" without it.
#pragma once

#include <cstdio>
#include <string>

namespace korvex {

inline std::string HexDigits(unsigned value, int digits = 4) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*X", digits, value);
    return text;
}

inline std::string HexH(unsigned value, int digits = 4) {
    return HexDigits(value, digits) + "H";
}

} // namespace korvex
