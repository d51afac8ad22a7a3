// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigWord.h"

#include <cstdio>

namespace korvex {

namespace {

bool Bit(uint16_t word, int n) {
    return ((word >> n) & 1U) != 0;
}

// "0000H-0FFFH" for the words from `first` to the end of a `words`-word memory.
std::string UpperRange(unsigned first, unsigned words) {
    char text[24];
    std::snprintf(text, sizeof text, "%04XH-%04XH", first, words - 1);
    return text;
}

std::string LowerRange(unsigned words) {
    char text[24];
    std::snprintf(text, sizeof text, "0000H-%04XH", words - 1);
    return text;
}

// The PIC16F87X: CP1:CP0 stand twice, in bits 13:12 and 5:4.
std::string Pic16F87xProtection(uint16_t word, unsigned words) {
    const unsigned cp = (word >> 4) & 3U;
    std::string protection = cp == 0   ? "all (" + LowerRange(words) + ")"
                             : cp == 1 ? UpperRange(words / 2, words)
                             : cp == 2 ? UpperRange(words - 256, words)
                                       : "off";
    if (((word >> 12) & 3U) != cp) {
        protection += " (bits 13:12 disagree)";
    }
    return protection;
}

// The PIC16F87XA: WRT1:WRT0 in bits 10:9 protect the lowest 256 words, an
// eighth or a quarter of program memory from self-writes.
std::string Pic16F87xaWriteProtection(uint16_t word, unsigned words) {
    switch ((word >> 9) & 3U) {
    case 0:
        return "protected " + LowerRange(words / 2);
    case 1:
        return "protected " + LowerRange(words / 4);
    case 2:
        return "protected " + LowerRange(256);
    default:
        return "off";
    }
}

} // namespace

std::vector<std::pair<std::string, std::string>> DescribeConfigWord(uint16_t word,
                                                                    const Device& device) {
    static const char* const kOscillators[] = {"LP", "XT", "HS", "RC"};
    const unsigned words = device.programWords;
    const bool a = device.algorithm == Algorithm::Pic16F87xA;
    return {
        {"Oscillator", kOscillators[word & 3U]},
        {"Watchdog timer", Bit(word, 2) ? "on" : "off"},
        {"Power-up timer", Bit(word, 3) ? "off" : "on"},
        {"Brown-out reset", Bit(word, 6) ? "on" : "off"},
        {"Low-voltage programming", Bit(word, 7) ? "on (RB3 is PGM)" : "off"},
        {"Data EEPROM protection", Bit(word, 8) ? "off" : "on"},
        a ? std::pair<std::string, std::string>{"Flash write protection",
                                                Pic16F87xaWriteProtection(word, words)}
          : std::pair<std::string, std::string>{"Flash write enable", Bit(word, 9) ? "on" : "off"},
        {"In-circuit debugger", Bit(word, 11) ? "off" : "on"},
        {"Code protection", a ? (Bit(word, 13) ? "off" : "all (" + LowerRange(words) + ")")
                              : Pic16F87xProtection(word, words)},
    };
}

bool ProgramMemoryProtected(uint16_t word, const Device& device) {
    if (device.algorithm == Algorithm::Pic16F87xA) {
        return !Bit(word, 13);
    }
    return ((word >> 4) & 3U) != 3 || ((word >> 12) & 3U) != 3;
}

} // namespace korvex
