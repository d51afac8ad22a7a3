// SPDX-License-Identifier: GPL-3.0-or-later
// Serial numbers as a scheme places them: each format's bytes for a number, the
// largest each place holds, a scheme's mistakes named, places that do not fit a
// device refused; and a number written into the data EEPROM and into a RETLW
// table, programmed into chips of several families and read back.
#include "SerialNumber.h"
#include "ChipJobs.h"
#include "ProgramJob.h"
#include "SimulatedBench.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using jobs::SerialScheme;

SerialScheme Scheme(const std::string& text) {
    std::string error;
    const auto scheme = jobs::ParseSerialScheme(text, error);
    EXPECT_TRUE(scheme) << text << ": " << error;
    return scheme.value_or(SerialScheme{});
}

TEST(SerialNumber, EachFormatPlacesTheNumbersBytes) {
    const struct {
        const char* scheme;
        int64_t number;
        std::vector<uint8_t> bytes;
        int64_t largest;
    } cases[] = {
        {"eeprom=0", 0x12345678, {0x78, 0x56, 0x34, 0x12}, 0xFFFFFFFF},
        {"eeprom=0,format=be,bytes=3", 0x0A0B0C, {0x0A, 0x0B, 0x0C}, 0xFFFFFF},
        {"eeprom=0,format=bcd,bytes=3", 123456, {0x12, 0x34, 0x56}, 999999},
        {"eeprom=0,format=bcd,bytes=2", 42, {0x00, 0x42}, 9999},
        {"eeprom=0,format=ascii,bytes=6", 4711, {'0', '0', '4', '7', '1', '1'}, 999999},
        {"retlw=0x700,format=le,bytes=2", 0x0102, {0x02, 0x01}, 0xFFFF},
        {"eeprom=0,bytes=8", 1, {1, 0, 0, 0, 0, 0, 0, 0}, INT64_MAX},
    };
    for (const auto& c : cases) {
        const SerialScheme scheme = Scheme(c.scheme);
        EXPECT_EQ(jobs::SerialBytes(scheme, c.number), c.bytes) << c.scheme;
        EXPECT_EQ(jobs::LargestSerial(scheme), c.largest) << c.scheme;
    }
}

TEST(SerialNumber, ASchemesMistakesAreNamed) {
    const struct {
        const char* scheme;
        const char* says;
    } cases[] = {
        {"start=5", "no place: give eeprom=ADDR (the data EEPROM) or retlw=ADDR (a RETLW table "
                    "in program memory)"},
        {"eeprom=0,retlw=0", "give one place: eeprom=ADDR or retlw=ADDR"},
        {"eeprom=zz", "eeprom=zz: an address is a number such as 16, 0x10 or 10H"},
        {"eeprom=0,bytes=9", "bytes=9: from 1 to 8 bytes"},
        {"eeprom=0,step=0", "step=0: a whole number from 1 on"},
        {"eeprom=0,colour=red", "unknown setting colour (eeprom=, retlw=, format=, bytes=, "
                                "start=, step=, series=)"},
        {"eeprom=0,format=bcd,bytes=1,start=100",
         "start=100 does not fit in 1 bytes of this format (at most 99)"},
        {"eeprom", "\"eeprom\" is not NAME=VALUE (eeprom=, retlw=, format=, bytes=, start=, "
                   "step=, series=)"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(jobs::ParseSerialScheme(c.scheme, error)) << c.scheme;
        EXPECT_EQ(error, c.says) << c.scheme;
    }
    const SerialScheme hex = Scheme("retlw=7F0H,start=1000,step=10,series=boards");
    EXPECT_EQ(hex.address, 0x7F0);
    EXPECT_EQ(hex.start, 1000);
    EXPECT_EQ(hex.step, 10);
    EXPECT_EQ(hex.series, "boards");
}

TEST(SerialNumber, APlaceBeyondTheDevicesMemoryIsRefused) {
    const Device& f84a = *FindDevice("PIC16F84A"); // 64 EEPROM bytes, 1K words
    EXPECT_EQ(jobs::SerialPlaceError(Scheme("eeprom=60"), f84a), "");
    EXPECT_EQ(jobs::SerialPlaceError(Scheme("eeprom=61"), f84a),
              "the serial number's bytes 3DH-40H lie beyond the PIC16F84A's data EEPROM "
              "(00H-3FH)");
    EXPECT_EQ(jobs::SerialPlaceError(Scheme("retlw=0x3FE,bytes=3"), f84a),
              "the serial number's RETLW table 03FEH-0400H lies beyond the PIC16F84A's program "
              "memory (0000H-03FFH)");
    EXPECT_EQ(jobs::SerialPlaceError(Scheme("eeprom=0"), *FindDevice("PIC16F887")), "");
}

struct ChipCase {
    const char* device;
    const char* scheme;
    int64_t number;
};

class SerialOnAChip : public ::testing::TestWithParam<ChipCase> {};

// The chip holds the number where the scheme says, and it reads back as that number;
// the file's other cells are as they were.
TEST_P(SerialOnAChip, ReadsBackAsTheSchemeSays) {
    const Device& device = *FindDevice(GetParam().device);
    const SerialScheme scheme = Scheme(GetParam().scheme);
    jobs::DeviceImage file;
    file.cells[0x0000] = 0x2805;
    file.cells[memory::EepromFirst(device)] = 0x5A;
    const jobs::DeviceImage image = jobs::WithSerial(file, scheme, device, GetParam().number);
    testing::SimulatedBench bench(device);
    ASSERT_TRUE(jobs::ProgramChip(bench.link, device, image, bench.view).Succeeded());
    const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
    ASSERT_TRUE(read.result.Succeeded()) << read.result.message;
    EXPECT_EQ(jobs::SerialIn(read.image, scheme), GetParam().number);
    const std::vector<uint8_t> bytes = jobs::SerialBytes(scheme, GetParam().number);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const uint16_t at = static_cast<uint16_t>(scheme.address + i);
        if (scheme.place == SerialScheme::Place::Eeprom) {
            EXPECT_EQ(read.image.eeprom[at], bytes[i]) << i;
        } else {
            EXPECT_EQ(read.image.program[at], 0x3400 | bytes[i]) << i;
        }
    }
    EXPECT_EQ(read.image.program[0], 0x2805);
    if (!(scheme.place == SerialScheme::Place::Eeprom && scheme.address == 0)) {
        EXPECT_EQ(read.image.eeprom[0], 0x5A);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Families, SerialOnAChip,
    ::testing::Values(ChipCase{"PIC16F628A", "eeprom=0x10,format=ascii,bytes=6", 100042},
                      ChipCase{"PIC16F628A", "retlw=0x7F8,format=be,bytes=4", 0x01020304},
                      ChipCase{"PIC16F877", "eeprom=0xFC,format=le,bytes=4", 0x00ABCDEF},
                      ChipCase{"PIC16F877", "retlw=1FF0H,format=bcd,bytes=3", 987654},
                      ChipCase{"PIC16F84A", "eeprom=0,format=bcd,bytes=2", 1234},
                      ChipCase{"PIC16F88", "retlw=0x100,format=ascii,bytes=5", 7}),
    [](const ::testing::TestParamInfo<ChipCase>& info) {
        return std::string(info.param.device) + "_" + std::to_string(info.index);
    });

} // namespace
} // namespace korvex
