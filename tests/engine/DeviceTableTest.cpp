// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceTable.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct IdCase {
    uint16_t word;
    const char* device; // null: no device
    uint16_t revision;
};

TEST(IdentifyDevice, HighBitsNameTheDeviceLowBitsTheRevision) {
    const IdCase cases[] = {
        {0x09A0, "PIC16F877", 0},
        {0x09A6, "PIC16F877", 6},
        {0x09BF, "PIC16F877", 31},
        {0x09E3, "PIC16F876", 3},
        {0x0960, "PIC16F873", 0},
        {0x0921, "PIC16F874", 1},
        {0x0E20, "PIC16F877A", 0},
        {0x0E2F, "PIC16F877A", 15},
        {0x0E05, "PIC16F876A", 5},
        {0x0E41, "PIC16F873A", 1},
        {0x0E6A, "PIC16F874A", 10},
        {0x0E30, nullptr, 0}, // a fifth revision bit is none of the 87xA's
        {0x0FA0, nullptr, 0},
        {0x3FFF, nullptr, 0},
        {0x0000, nullptr, 0},
    };
    for (const IdCase& c : cases) {
        const Device* device = IdentifyDevice(c.word);
        if (c.device == nullptr) {
            EXPECT_EQ(device, nullptr) << std::hex << c.word;
            continue;
        }
        ASSERT_NE(device, nullptr) << std::hex << c.word;
        EXPECT_STREQ(device->name, c.device) << std::hex << c.word;
        EXPECT_EQ(device->Revision(c.word), c.revision) << std::hex << c.word;
    }
    EXPECT_TRUE(NoChipAnswers(0x3FFF));
    EXPECT_TRUE(NoChipAnswers(0x0000));
    EXPECT_FALSE(NoChipAnswers(0x09A0));
}

TEST(FindDevice, ByNameInEitherCaseWithOrWithoutPic) {
    ASSERT_NE(FindDevice("pic16f877a"), nullptr);
    EXPECT_STREQ(FindDevice("pic16f877a")->name, "PIC16F877A");
    EXPECT_STREQ(FindDevice("16F873")->name, "PIC16F873");
    EXPECT_EQ(FindDevice("16F84"), nullptr);
    EXPECT_EQ(FindDevice(""), nullptr);
    EXPECT_EQ(FindDevice("PIC16F873")->programWords, 4096);
    EXPECT_EQ(FindDevice("PIC16F876A")->eepromBytes, 256);
}

} // namespace
} // namespace korvex
