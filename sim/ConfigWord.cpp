#include "ConfigWord.h"

namespace korvex::sim {

namespace {
bool Bit(uint16_t word, int n) {
    return ((word >> n) & 1U) != 0;
}
} // namespace

std::vector<std::pair<std::string, std::string>> DescribeConfigWord(uint16_t word) {
    static const char* const kOscillators[] = {"LP", "XT", "HS", "RC"};
    // CP1:CP0 stand twice, in bits 13:12 and 5:4; the chip uses the pair in 5:4.
    static const char* const kProtection[] = {"all (0000H-1FFFH)", "1000H-1FFFH", "1F00H-1FFFH",
                                              "off"};
    const unsigned cp = (word >> 4) & 3U;
    std::string protection = kProtection[cp];
    if (((word >> 12) & 3U) != cp) {
        protection += " (bits 13:12 disagree)";
    }
    return {
        {"Oscillator", kOscillators[word & 3U]},
        {"Watchdog timer", Bit(word, 2) ? "on" : "off"},
        {"Power-up timer", Bit(word, 3) ? "off" : "on"},
        {"Brown-out reset", Bit(word, 6) ? "on" : "off"},
        {"Low-voltage programming", Bit(word, 7) ? "on (RB3 is PGM)" : "off"},
        {"Data EEPROM protection", Bit(word, 8) ? "off" : "on"},
        {"Flash write enable", Bit(word, 9) ? "on" : "off"},
        {"In-circuit debugger", Bit(word, 11) ? "off" : "on"},
        {"Code protection", protection},
    };
}

} // namespace korvex::sim
