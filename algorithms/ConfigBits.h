// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers for spelling out configuration words.
#pragma once

#include <array>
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

// A two-bit flash write protection field (3 off): "off", "protected
// 0000H-xxxxH" from the last protected address of settings 0, 1 and 2, or
// what the device does not define (a last address of 0).
inline std::string WriteProtection(unsigned setting, const std::array<unsigned, 3>& lastOf) {
    if (setting >= 3) {
        return "off";
    }
    if (lastOf[setting] == 0) {
        return "setting " + std::to_string(setting >> 1) + std::to_string(setting & 1U) +
               ", which this device does not define";
    }
    return "protected " + Range(0, lastOf[setting]);
}

// A three-bit FOSC field (FOSC2:FOSC0) of the parts with an internal
// oscillator, as their data sheets (DS40044, DS30487, DS39598, DS41291) name
// its settings.
inline const char* Oscillator(unsigned fosc) {
    static const char* const kNames[] = {
        "LP",
        "XT",
        "HS",
        "EC (RA6 is I/O)",
        "internal (RA6 and RA7 are I/O)",
        "internal (clock out on RA6)",
        "RC (RA6 is I/O)",
        "RC (clock out on RA6)",
    };
    return kNames[fosc & 7U];
}

inline const char* OnWhenSet(uint16_t word, int n) {
    return Bit(word, n) ? "on" : "off";
}
inline const char* OnWhenClear(uint16_t word, int n) {
    return Bit(word, n) ? "off" : "on";
}

} // namespace korvex::config
