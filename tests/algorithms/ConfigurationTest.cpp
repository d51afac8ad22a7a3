// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration words as each family's data sheet defines them, spelled
// out field by field, and what they protect.
#include "ProgrammingAlgorithm.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields Describe(uint16_t word, const char* device = "PIC16F877") {
    const uint16_t words[] = {word};
    Fields fields;
    for (const ConfigField& f : AlgorithmFor(*FindDevice(device)).DescribeConfiguration(words)) {
        fields.emplace_back(f.name, f.setting);
    }
    return fields;
}

Protection ProtectionOf(uint16_t word, const char* device = "PIC16F877") {
    return AlgorithmFor(*FindDevice(device)).ProtectionOf(word);
}

TEST(ConfigWord, Pic16F877Fields) {
    // All protected, RC oscillator, everything else at its 0 setting.
    EXPECT_EQ(Describe(0x0003), (Fields{{"Oscillator", "RC"},
                                        {"Watchdog timer", "off"},
                                        {"Power-up timer", "on"},
                                        {"Brown-out reset", "off"},
                                        {"Low-voltage programming", "off"},
                                        {"Data EEPROM protection", "on"},
                                        {"Flash write enable", "off"},
                                        {"In-circuit debugger", "on"},
                                        {"Code protection", "all (0000H-1FFFH)"}}));
    // The two copies of CP1:CP0 disagree (bits 5:4 the upper 256 words, bits
    // 13:12 the upper half): the wider protection is the one to expect.
    EXPECT_EQ(Describe(0x1FEF).back().second, "1000H-1FFFH (bits 13:12 disagree)");
    // gpasm's _CP_HALF of the 4K-word PIC16F873.
    EXPECT_EQ(Describe(0x1FDF, "PIC16F873").back().second, "0800H-0FFFH");
}

TEST(ConfigWord, Pic16F877aFields) {
    // gpasm's _CP_ALL & _WRT_HALF & _HS_OSC & _WDT_OFF.
    const Fields fields = Describe(0x1FFF & 0x39FF & 0x3FFE & 0x3FFB, "PIC16F877A");
    EXPECT_EQ(fields.front(), (std::pair<std::string, std::string>{"Oscillator", "HS"}));
    EXPECT_EQ(fields[1].second, "off");
    EXPECT_EQ(fields[6], (std::pair<std::string, std::string>{"Flash write protection",
                                                              "protected 0000H-0FFFH"}));
    EXPECT_EQ(fields.back().second, "all (0000H-1FFFH)");
    // _WRT_1FOURTH and _WRT_256 of the 4K-word PIC16F873A.
    EXPECT_EQ(Describe(0x3BFF, "PIC16F873A")[6].second, "protected 0000H-03FFH");
    EXPECT_EQ(Describe(0x3DFF, "PIC16F873A")[6].second, "protected 0000H-00FFH");
}

struct ProtectionCase {
    const char* device;
    uint16_t word;
    bool program;
    uint16_t first;
    uint16_t last;
    bool eeprom;
    const char* sentence;
};

TEST(ConfigWord, WhatAWordProtects) {
    const ProtectionCase cases[] = {
        {"PIC16F877", 0x3FFF, false, 0, 0, false, ""},
        {"PIC16F877", 0x3F72, false, 0, 0, false, ""},
        {"PIC16F877", 0x0ECF, true, 0x0000, 0x1FFF, true,
         "program memory 0000H-1FFFH and the data EEPROM are protected"},
        {"PIC16F877", 0x2FEF, true, 0x1F00, 0x1FFF, false,
         "program memory 1F00H-1FFFH is protected"},
        {"PIC16F873", 0x1FDF, true, 0x0800, 0x0FFF, false,
         "program memory 0800H-0FFFH is protected"},
        {"PIC16F877", 0x3EFF, false, 0, 0, true, "the data EEPROM is protected"},
        {"PIC16F877A", 0x1FFF, true, 0x0000, 0x1FFF, false,
         "program memory 0000H-1FFFH is protected"},
        {"PIC16F873A", 0x3FFF, false, 0, 0, false, ""},
        {"PIC16F873A", 0x1EFF, true, 0x0000, 0x0FFF, true,
         "program memory 0000H-0FFFH and the data EEPROM are protected"},
    };
    for (const ProtectionCase& c : cases) {
        const Protection p = ProtectionOf(c.word, c.device);
        EXPECT_EQ(p.program, c.program) << c.device << " " << std::hex << c.word;
        if (c.program) {
            EXPECT_EQ(p.programFirst, c.first) << c.device << " " << std::hex << c.word;
            EXPECT_EQ(p.programLast, c.last) << c.device << " " << std::hex << c.word;
        }
        EXPECT_EQ(p.eeprom, c.eeprom) << c.device << " " << std::hex << c.word;
        EXPECT_EQ(p.Any() ? p.Sentence() : "", c.sentence) << c.device << " " << std::hex << c.word;
    }
}

} // namespace
} // namespace korvex
