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
        {0x0563, "PIC16F84A", 3},
        {0x1041, "PIC16F627A", 1},
        {0x107F, "PIC16F628A", 31},
        {0x1102, "PIC16F648A", 2},
        {0x0728, "PIC16F87", 8},
        {0x0761, "PIC16F88", 1},
        {0x0770, nullptr, 0}, // four revision bits on the 87/88
        {0x04C4, "PIC16F818", 4},
        {0x04E0, "PIC16F819", 0},
        {0x2005, "PIC16F882", 5},
        {0x2021, "PIC16F883", 1},
        {0x2040, "PIC16F884", 0},
        {0x2063, "PIC16F886", 3},
        {0x208A, "PIC16F887", 10},
        {0x20A0, nullptr, 0},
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
    EXPECT_STREQ(FindDevice("16f628a")->name, "PIC16F628A");
    EXPECT_EQ(FindDevice("PIC16F84A")->eepromBytes, 64);
    EXPECT_EQ(FindDevice("PIC16F887")->calibrationWords, 1);
    EXPECT_EQ(FindDevice("PIC16F88")->configWords, 2);
}

TEST(DeviceList, NamesEveryDeviceOrThoseAskedFor) {
    const std::string all = DeviceList();
    EXPECT_EQ(all.rfind("PIC16F873, PIC16F874, ", 0), 0U);
    EXPECT_NE(all.find(", PIC16F84A, PIC16F627A, "), std::string::npos);
    EXPECT_EQ(all.substr(all.size() - 26), "PIC16F1947 and PIC16LF1947");
    EXPECT_EQ(DeviceList([](const Device& d) {
                  return d.calibrationWords > 0 && d.family->map.configSpace == 0x2000;
              }),
              "PIC16F882, PIC16F883, PIC16F884, PIC16F886 and PIC16F887");
    EXPECT_EQ(DeviceList([](const Device& d) { return d.eepromBytes == 64; }), "PIC16F84A");
}

} // namespace
} // namespace korvex
