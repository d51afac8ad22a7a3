// SPDX-License-Identifier: GPL-3.0-or-later
// A file's bytes made into the cells of a device: words from their two bytes,
// EEPROM bytes from the low one, and nothing outside the device's memories.
#include "DeviceImage.h"
#include "HexRecords.h"
#include "IntelHexReader.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::Record;

jobs::ImageBuilt Build(const std::string& records, const char* device = "PIC16F877") {
    const HexReading reading = ReadIntelHex(records + ":00000001FF\n");
    EXPECT_TRUE(reading.data) << reading.error.Text();
    return jobs::BuildImage(reading.data.value_or(HexData{}), *FindDevice(device));
}

using Cells = std::map<uint16_t, uint16_t>;

TEST(DeviceImage, WordsFromTheirTwoBytesEepromFromTheLowOne) {
    // A word split over two records at an odd address; the configuration word;
    // EEPROM bytes as gpasm writes them, one a word.
    const jobs::ImageBuilt built =
        Build(Record(0x0002, 0, {0x34}) + "\n" + Record(0x0003, 0, {0x12, 0x78, 0x06}) + "\n" +
              Record(0x400E, 0, {0x72, 0x3F}) + "\n" + Record(0x4200, 0, {0x4B, 0x00, 0x4F, 0x00}) +
              "\n");
    ASSERT_TRUE(built.image) << built.error.Text();
    EXPECT_EQ(
        built.image->cells,
        (Cells{
            {0x0001, 0x1234}, {0x0002, 0x0678}, {0x2007, 0x3F72}, {0x2100, 0x4B}, {0x2101, 0x4F}}));
    EXPECT_TRUE(built.notes.empty());
}

TEST(DeviceImage, NotesWhatTheChipCannotHold) {
    // Bits 14-15 are dropped, with one note for the file.
    const jobs::ImageBuilt words = Build(Record(0, 0, {0xFF, 0xFF, 0x0A, 0xF0}) + "\n");
    ASSERT_TRUE(words.image);
    EXPECT_EQ(words.image->cells, (Cells{{0x0000, 0x3FFF}, {0x0001, 0x300A}}));
    ASSERT_EQ(words.notes.size(), 1U);
    EXPECT_NE(words.notes[0].find("bits 14-15 set (the first at 0000H, line 1)"),
              std::string::npos);
    // gpasm's odd-address EEPROM record: the high byte of cell 3FH, not the chip's.
    const jobs::ImageBuilt eeprom = Build(":01427F00A599\n:01428000003D\n");
    ASSERT_TRUE(eeprom.image) << eeprom.error.Text();
    EXPECT_EQ(eeprom.image->cells, (Cells{{0x2140, 0x00}}));
    ASSERT_EQ(eeprom.notes.size(), 1U);
    EXPECT_EQ(eeprom.notes[0],
              "EEPROM cell 003FH (line 1): the high byte A5H is not the chip's, and the file "
              "gives no low byte: the cell is not written");
}

struct OutsideCase {
    const char* name;
    const char* device;
    std::string records;
    int32_t line;
    const char* says;
};

class DeviceImageRefuses : public ::testing::TestWithParam<OutsideCase> {};

TEST_P(DeviceImageRefuses, NamingTheAddressAndLine) {
    const jobs::ImageBuilt built = Build(GetParam().records, GetParam().device);
    ASSERT_FALSE(built.image);
    EXPECT_EQ(built.error.line, GetParam().line);
    EXPECT_NE(built.error.what.find(GetParam().says), std::string::npos) << built.error.what;
}

INSTANTIATE_TEST_SUITE_P(
    Files, DeviceImageRefuses,
    ::testing::Values(
        OutsideCase{"BeyondProgramMemory", "PIC16F873",
                    ":020000000000FE\n" + Record(0x2000, 0, {0, 0}) + "\n", 2,
                    "byte address 2000H (word 1000H) lies outside the PIC16F873's memories"},
        OutsideCase{"BeyondTheEeprom", "PIC16F877", Record(0x4400, 0, {1, 0}) + "\n", 1,
                    "byte address 4400H (word 2200H) lies outside"},
        OutsideCase{"BeyondA128ByteEeprom", "PIC16F874A", Record(0x4300, 0, {1, 0}) + "\n", 1,
                    "EEPROM 2100H-217FH"},
        OutsideCase{"ExtendedAddress0001", "PIC16F877",
                    Record(0, 0x04, {0x00, 0x01}) + "\n" + Record(0, 0, {1, 2}) + "\n", 2,
                    "byte address 10000H (word 8000H)"},
        OutsideCase{"SecondConfigurationWord", "PIC16F877", Record(0x4010, 0, {0xFF, 0x3F}) + "\n",
                    1, "(word 2008H) lies outside"},
        OutsideCase{"TheDeviceId", "PIC16F877", Record(0x400C, 0, {0xA0, 0x09}) + "\n", 1,
                    "is the device ID"},
        OutsideCase{"HalfAWord", "PIC16F877", Record(0x0004, 0, {0x12}) + "\n", 1,
                    "the word at 0002H has only its low byte"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvex
