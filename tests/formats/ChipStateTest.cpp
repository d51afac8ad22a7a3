// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip's file read back as the chip that wrote it, whatever its
// program memory holds.
#include "ChipState.h"
#include "DeviceTable.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex {
namespace {

struct KeptChip {
    const char* device;
    // A program word that a table of another map would take for its device ID.
    uint16_t word;
    uint16_t value;
};

class ChipStateKeepsTheDevice : public ::testing::TestWithParam<KeptChip> {};

// An enhanced part with 16K words holds program words at 2006H, where the
// classic map keeps its device ID: firmware there that looks like a classic
// ID (the PIC16F882's 2000H, the PIC16F877's 09A0H) must not turn the file
// into a smaller chip's, which could not hold the rest of the program.
TEST_P(ChipStateKeepsTheDevice, WhenAProgramWordLooksLikeAnotherMapsDeviceId) {
    const Device* device = FindDevice(GetParam().device);
    ASSERT_NE(device, nullptr);
    ChipImage image = ChipImage::BlankFor(*device);
    image.Config(memory::DeviceIdAddress(*device)) = device->id;
    image.program.at(GetParam().word) = GetParam().value;
    image.program.back() = 0x0123;

    std::string error;
    const auto state = ParseChipState(FormatChipState(image), *FindDevice("PIC16F877"), error);
    ASSERT_TRUE(state) << error;
    EXPECT_EQ(state->deviceId, device->id);
    EXPECT_EQ(state->words.at(GetParam().word), GetParam().value);
    EXPECT_EQ(state->words.at(static_cast<uint16_t>(device->programWords - 1)), 0x0123);
}

INSTANTIATE_TEST_SUITE_P(SixteenKWords, ChipStateKeepsTheDevice,
                         ::testing::Values(KeptChip{"PIC16F1939", 0x2006, 0x2000},
                                           KeptChip{"PIC16F1519", 0x2006, 0x09A0},
                                           KeptChip{"PIC16F1789", 0x2006, 0x2080},
                                           KeptChip{"PIC16LF1947", 0x2006, 0x0FC0}));

} // namespace
} // namespace korvex
