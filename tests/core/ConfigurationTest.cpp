// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration words as each family's data sheet defines them, spelled
// out field by field, and what they protect.
#include "Configuration.h"
#include "DeviceTable.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

Fields Describe(uint16_t word, const char* device = "PIC16F877") {
    const uint16_t words[] = {word};
    Fields fields;
    for (const ConfigField& f : DescribeConfiguration(*FindDevice(device), words)) {
        fields.emplace_back(f.name, f.setting);
    }
    return fields;
}

Protection ProtectionOf(uint16_t word, const char* device = "PIC16F877") {
    return korvex::ProtectionOf(*FindDevice(device), word);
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

Fields DescribeWords(std::vector<uint16_t> words, const char* device) {
    Fields fields;
    for (const ConfigField& f : DescribeConfiguration(*FindDevice(device), words)) {
        fields.emplace_back(f.name, f.setting);
    }
    return fields;
}

std::string Field(const Fields& fields, const std::string& name) {
    for (const auto& [n, setting] : fields) {
        if (n == name) {
            return setting;
        }
    }
    return "(no such field)";
}

TEST(ConfigWord, Pic16F84aFields) {
    // gpasm's _XT_OSC & _WDT_OFF & _PWRTE_ON & _CP_ON.
    EXPECT_EQ(Describe(0x3FFD & 0x3FFB & 0x3FF7 & 0x000F, "PIC16F84A"),
              (Fields{{"Oscillator", "XT"},
                      {"Watchdog timer", "off"},
                      {"Power-up timer", "on"},
                      {"Code protection", "all (0000H-03FFH) and the data EEPROM"}}));
    EXPECT_EQ(Field(Describe(0x3FEF, "PIC16F84A"), "Code protection"),
              "on (bits 13:4 differ: they are meant to be all set or all clear)");
}

TEST(ConfigWord, Pic16F628aFields) {
    // gpasm's _INTOSC_OSC_NOCLKOUT & _MCLRE_OFF & _LVP_OFF & _CPD_ON.
    const Fields fields = Describe(0x3FFC & 0x3FDF & 0x3F7F & 0x3EFF, "PIC16F628A");
    EXPECT_EQ(Field(fields, "Oscillator"), "internal (RA6 and RA7 are I/O)");
    EXPECT_EQ(Field(fields, "MCLR pin"), "digital input (MCLR tied to VDD inside)");
    EXPECT_EQ(Field(fields, "Low-voltage programming"), "off");
    EXPECT_EQ(Field(fields, "Data EEPROM protection"), "on");
    EXPECT_EQ(Field(fields, "Code protection"), "off");
    // _ER_OSC_CLKOUT is FOSC2:FOSC0 = 111, bit 4 among them; _CP_ON of the 648A.
    EXPECT_EQ(Field(Describe(0x1FFF, "PIC16F648A"), "Oscillator"), "RC (clock out on RA6)");
    EXPECT_EQ(Field(Describe(0x1FFF, "PIC16F648A"), "Code protection"), "all (0000H-0FFFH)");
}

TEST(ConfigWord, Pic16F88TwoWords) {
    // gpasm's _INTRC_IO & _WRT_256 & _CCP1_RB3 & _DEBUG_ON, and _FCMEN_OFF.
    const Fields fields = DescribeWords({0x3FFC & 0x3DFF & 0x2FFF & 0x37FF, 0x3FFE}, "PIC16F88");
    EXPECT_EQ(Field(fields, "Oscillator"), "internal (RA6 and RA7 are I/O)");
    EXPECT_EQ(Field(fields, "Flash write protection"), "protected 0000H-00FFH");
    EXPECT_EQ(Field(fields, "CCP1 pin"), "RB3");
    EXPECT_EQ(Field(fields, "In-circuit debugger"), "on");
    EXPECT_EQ(Field(fields, "Fail-safe clock monitor"), "off");
    EXPECT_EQ(Field(fields, "Two-speed start-up"), "on");
    EXPECT_EQ(Field(DescribeWords({0x39FF}, "PIC16F87"), "Flash write protection"),
              "protected 0000H-0FFFH");
}

TEST(ConfigWord, Pic16F819WriteProtection) {
    EXPECT_EQ(Field(Describe(0x39FF, "PIC16F819"), "Flash write protection"),
              "protected 0000H-05FFH");
    EXPECT_EQ(Field(Describe(0x3BFF, "PIC16F818"), "Flash write protection"),
              "protected 0000H-03FFH");
    EXPECT_EQ(Field(Describe(0x39FF, "PIC16F818"), "Flash write protection"),
              "setting 00, which this device does not define");
    EXPECT_EQ(Field(Describe(0x3FFF, "PIC16F819"), "CCP1 pin"), "RB2");
}

TEST(ConfigWord, Pic16F88xTwoWords) {
    // gpasm's _HS_OSC & _WDT_OFF & _CP_ON & _BOR_NSLEEP & _LVP_OFF, then _BOR21V & _WRT_1FOURTH.
    const Fields fields =
        DescribeWords({0x3FFA & 0x3FF7 & 0x3FBF & 0x3EFF & 0x2FFF, 0x3EFF & 0x3BFF}, "PIC16F887");
    EXPECT_EQ(Field(fields, "Oscillator"), "HS");
    EXPECT_EQ(Field(fields, "Watchdog timer"), "off (SWDTEN can turn it on)");
    EXPECT_EQ(Field(fields, "Code protection"), "all (0000H-1FFFH)");
    EXPECT_EQ(Field(fields, "Data EEPROM protection"), "off");
    EXPECT_EQ(Field(fields, "Brown-out reset"), "on, off in Sleep");
    EXPECT_EQ(Field(fields, "Low-voltage programming"), "off");
    EXPECT_EQ(Field(fields, "Brown-out reset voltage"), "2.1 V");
    EXPECT_EQ(Field(fields, "Flash write protection"), "protected 0000H-07FFH");
    // The WRT ranges of the smaller parts, as their headers give them.
    EXPECT_EQ(Field(DescribeWords({0x3FFF, 0x39FF}, "PIC16F883"), "Flash write protection"),
              "protected 0000H-07FFH");
    EXPECT_EQ(Field(DescribeWords({0x3FFF, 0x3BFF}, "PIC16F882"), "Flash write protection"),
              "protected 0000H-00FFH");
    EXPECT_EQ(Field(DescribeWords({0x3FFF, 0x3DFF}, "PIC16F882"), "Flash write protection"),
              "setting 10, which this device does not define");
}

// Where the first configuration word has no bits to spare, and where the
// second word keeps only a few.
TEST(ConfigWord, TheBitsThatReadBack) {
    EXPECT_EQ(ReadBackMask(*FindDevice("PIC16F628A"), 0x2007), 0x21FF);
    EXPECT_EQ(ReadBackMask(*FindDevice("PIC16F84A"), 0x2007), 0x3FFF);
    EXPECT_EQ(ReadBackMask(*FindDevice("PIC16F88"), 0x2008), 0x0003);
    EXPECT_EQ(ReadBackMask(*FindDevice("PIC16F887"), 0x2008), 0x0700);
    EXPECT_EQ(ReadBackMask(*FindDevice("PIC16F887"), 0x2000), 0x3FFF);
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
        {"PIC16F84A", 0x000F, true, 0x0000, 0x03FF, true,
         "program memory 0000H-03FFH and the data EEPROM are protected"},
        {"PIC16F84A", 0x3FF1, false, 0, 0, false, ""},
        {"PIC16F628A", 0x1FFF, true, 0x0000, 0x07FF, false,
         "program memory 0000H-07FFH is protected"},
        {"PIC16F627A", 0x3EFF, false, 0, 0, true, "the data EEPROM is protected"},
        {"PIC16F88", 0x1FFF, true, 0x0000, 0x0FFF, false,
         "program memory 0000H-0FFFH is protected"},
        {"PIC16F818", 0x3EFF, false, 0, 0, true, "the data EEPROM is protected"},
        {"PIC16F887", 0x3FBF, true, 0x0000, 0x1FFF, false,
         "program memory 0000H-1FFFH is protected"},
        {"PIC16F882", 0x3F7F, false, 0, 0, true, "the data EEPROM is protected"},
        // On the 16F88X bit 13 is DEBUG, not CP.
        {"PIC16F887", 0x1FFF, false, 0, 0, false, ""},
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
