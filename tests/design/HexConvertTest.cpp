// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexConvert.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(HexDigitValue, DigitsInEitherCaseAndZeroForAnythingElse) {
    const std::pair<char, int> cases[] = {{'0', 0},    {'9', 9},    {'A', 10}, {'F', 15}, {'a', 10},
                                          {'f', 15},   {'G', 0},    {'g', 0},  {':', 0},  {' ', 0},
                                          {'\x1A', 0}, {'\xFF', 0}, {'/', 0},  {'@', 0}};
    for (const auto& [c, value] : cases) {
        EXPECT_EQ(HexDigitValue(c), value) << static_cast<int>(c);
    }
}

TEST(HexByte, TakesTheFirstTwoCharacters) {
    EXPECT_EQ(HexByte("3F"), 0x3F);
    EXPECT_EQ(HexByte("a5"), 0xA5);
    EXPECT_EQ(HexByte("FF00"), 0xFF);
    EXPECT_EQ(HexByte("G1"), 0x01);
    EXPECT_EQ(HexByte("\x1A\x1A"), 0x00);
}

TEST(HexWord, HighByteFirst) {
    EXPECT_EQ(HexWord('4', '0', '0', 'E'), 0x400E);
    EXPECT_EQ(HexWord('f', 'f', 'f', 'f'), 0xFFFF);
}

} // namespace
} // namespace korvex
