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
        {0x0FC3, "PIC12F675", 3},
        {0x0FA0, "PIC12F635", 0},
        {0x10E1, "PIC16F676", 1},
        {0x04A2, "PIC16F685", 2},
        {0x13E4, "PIC16F913", 4},
        {0x1806, "PIC16F727", 6},
        {0x0661, "PIC16F77", 1},
        {0x07A1, "PIC16F627", 1},
        {0x07C0, "PIC16F628", 0},
        {0x0FE0, nullptr, 0},
        {0x3FFF, nullptr, 0}, // never the PIC16F84, which has no device ID word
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
    EXPECT_EQ(FindDevice("16F83"), nullptr);
    EXPECT_FALSE(FindDevice("16F84")->HasDeviceId());
    EXPECT_TRUE(FindDevice("16F84A")->HasDeviceId());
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
                  return d.calibrationWords > 1 && d.family->map.configSpace == 0x2000;
              }),
              "PIC12F635, PIC16F636, PIC16F639, PIC16F785, PIC16F913, PIC16F914, PIC16F916, "
              "PIC16F917, PIC16F946, PIC16F722, PIC16F723, PIC16F724, PIC16F726 and PIC16F727");
    EXPECT_EQ(DeviceList([](const Device& d) { return d.eepromBytes == 64; }),
              "PIC16F84A and PIC16F84");
}

// The PIC16F636 and 16F639 share one device ID: the ID names both, and
// nothing else does; the PIC16F84 has none, and no word names it.
TEST(DevicesWithId, TwoDevicesShareAnIdAndOneHasNone) {
    const std::vector<const Device*> shared = DevicesWithId(0x10A3);
    ASSERT_EQ(shared.size(), 2U);
    EXPECT_STREQ(shared[0]->name, "PIC16F636");
    EXPECT_STREQ(shared[1]->name, "PIC16F639");
    EXPECT_EQ(DevicesWithId(0x0FC0).size(), 1U);
    for (uint32_t word = 0; word <= 0x3FFF; ++word) {
        for (const Device* device : DevicesWithId(static_cast<uint16_t>(word))) {
            ASSERT_TRUE(device->HasDeviceId()) << std::hex << word;
        }
    }
    ASSERT_NE(DeviceWithoutId(), nullptr);
    EXPECT_STREQ(DeviceWithoutId()->name, "PIC16F84");
}

} // namespace
} // namespace korvex
