// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for spelling out configuration words.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace korvex::config {

inline bool Bit(uint16_t word, int n) {
    return ((word >> n) & 1U) != 0;
}

// "0000H-0FFFH"
inline std::string Range(unsigned first, unsigned last) {
    char text[24];
    std::snprintf(text, sizeof text, "%04XH-%04XH", first, last);
    return text;
}

inline const char* OnWhenSet(uint16_t word, int n) {
    return Bit(word, n) ? "on" : "off";
}
inline const char* OnWhenClear(uint16_t word, int n) {
    return Bit(word, n) ? "off" : "on";
}

} // namespace korvex::config
