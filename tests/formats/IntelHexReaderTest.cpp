// SPDX-License-Identifier: GPL-3.0-or-later
// The command line's reading of an Intel HEX file: every byte where the format
// puts it, and every fault refused with its line.
#include "IntelHexReader.h"
#include "HexRecords.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace korvex {
namespace {

using testing::Record;

std::map<uint32_t, uint8_t> Bytes(const std::string& text) {
    const HexReading reading = ReadIntelHex(text);
    EXPECT_TRUE(reading.data) << reading.error.Text();
    std::map<uint32_t, uint8_t> bytes;
    if (reading.data) {
        for (const auto& [address, byte] : reading.data->bytes) {
            bytes[address] = byte.value;
        }
    }
    return bytes;
}

TEST(IntelHexReader, BytesLandWhereTheFormatPutsThem) {
    // Any order, odd addresses, any byte count; CR, LF or CR LF; a blank line.
    const std::string text = Record(0x0010, 0, {0xAA}) + "\n" + Record(0x0001, 0, {1, 2, 3}) +
                             "\r\n\r\n" + Record(0x427F, 0, {0xA5}) + "\r" +
                             Record(0, 0x05, {0, 0, 0, 0}) + "\n:00000001FF\n";
    EXPECT_EQ(Bytes(text),
              (std::map<uint32_t, uint8_t>{
                  {0x0001, 1}, {0x0002, 2}, {0x0003, 3}, {0x0010, 0xAA}, {0x427F, 0xA5}}));
    // Extended linear and segment addresses move what follows.
    EXPECT_EQ(Bytes(Record(0, 0x04, {0x00, 0x01}) + "\n" + Record(0x0002, 0, {7}) + "\n" +
                    Record(0, 0x02, {0x10, 0x00}) + "\n" + Record(0x0004, 0, {8}) + "\n" +
                    ":00000001FF\n"),
              (std::map<uint32_t, uint8_t>{{0x10002, 7}, {0x10004, 8}}));
    // The same byte given twice alike is no conflict; a Ctrl-Z ends the text.
    EXPECT_EQ(Bytes(Record(0, 0, {5}) + "\n" + Record(0, 0, {5}) + "\n:00000001FF\n\x1A junk"),
              (std::map<uint32_t, uint8_t>{{0, 5}}));
}

struct BadCase {
    const char* name;
    std::string text;
    int32_t line;
    const char* says;
};

class IntelHexRefuses : public ::testing::TestWithParam<BadCase> {};

TEST_P(IntelHexRefuses, WithTheLineAndTheReason) {
    const HexReading reading = ReadIntelHex(GetParam().text);
    ASSERT_FALSE(reading.data);
    EXPECT_EQ(reading.error.line, GetParam().line);
    EXPECT_NE(reading.error.what.find(GetParam().says), std::string::npos) << reading.error.what;
}

const std::string kEnd = ":00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Files, IntelHexRefuses,
    ::testing::Values(
        BadCase{"Empty", "", 0, "no Intel HEX records"},
        BadCase{"OnlyLineEnds", "\r\n\n", 0, "no Intel HEX records"},
        BadCase{"Binary",
                std::string("\x7F"
                            "ELF\0\0",
                            6),
                1, "starts with the byte 7FH"},
        BadCase{"Text", "hello\r\n", 1, "starts with 'h'"},
        BadCase{"NoEnd", ":040000000A300B3087\r\n", 0, "no end-of-file record"},
        BadCase{"CutShort", ":040000000A300B\r\n" + kEnd, 1, "cut short"},
        BadCase{"TooLong", ":020000000A300B3087\r\n" + kEnd, 1, "too long"},
        BadCase{"OddDigits", ":040000000A300B308\r\n" + kEnd, 1, "odd number"},
        BadCase{"NotADigit", ":04000000G A300B3087\r\n" + kEnd, 1, "'G' is not a hexadecimal"},
        BadCase{"Checksum", ":040000000A300B3088\r\n" + kEnd, 1,
                "checksum 88H does not match: 87H"},
        BadCase{"Overlap", ":020000000A30C4\r\n:02000000FFFF00\r\n" + kEnd, 2,
                "byte address 0000H given again as FFH (line 1 gave 0AH)"},
        BadCase{"UnknownType", ":00000006FA\r\n" + kEnd, 1, "unknown record type 06H"},
        BadCase{"ShortBase", ":0100000400FB\r\n" + kEnd, 1, "needs 2 bytes"},
        BadCase{"EndWithData", ":0100000100FE\r\n", 1, "end-of-file record with data"},
        BadCase{"AfterTheEnd", kEnd + ":020000000A30C4\r\n", 2, "after the end-of-file record"},
        // Comment lines after the end do not hide a record after them.
        BadCase{"AfterTheEndBehindComments", kEnd + ";PIC16F877\r\n\r\n:00000001FF\r\n", 4,
                "after the end-of-file record"},
        BadCase{"CommentBeforeTheEnd", ";PIC16F877\r\n" + kEnd, 1, "starts with ';'"}),
    [](const auto& info) { return std::string(info.param.name); });

// What some compilers write after the end record (CCS: the device, then a
// checksum and the time of the build) is passed over, and said once, naming
// the first line; blank lines there are nothing to say.
TEST(IntelHexReader, TextAfterTheEndRecordIsPassedOverWithANote) {
    const std::string data = Record(0, 0, {0x0A, 0x30}) + "\r\n" + kEnd;
    struct Tail {
        std::string text;
        std::vector<std::string> notes;
    };
    const Tail tails[] = {
        {"", {}},
        {"\r\n\r\n  \t\r\n", {}},
        {";PIC16F877\r\n;CRC=9B71  CREATED=\"10-Ara-21 16:07\"\r\n",
         {"2 lines of text after the end-of-file record, not records, passed over (the "
          "first: line 3, \";PIC16F877\")"}},
        {"\n\nsee the manual\n",
         {"1 line of text after the end-of-file record, not records, passed over (the first: "
          "line 5, \"see the manual\")"}},
        // Quoted short and printable, whatever the line holds.
        {std::string(";\x01") + std::string(60, 'x') + "\n",
         {"1 line of text after the end-of-file record, not records, passed over (the first: "
          "line 3, \";?" +
          std::string(38, 'x') + "...\")"}},
    };
    for (const Tail& tail : tails) {
        const HexReading reading = ReadIntelHex(data + tail.text);
        ASSERT_TRUE(reading.data) << tail.text << ": " << reading.error.Text();
        EXPECT_EQ(reading.data->bytes.size(), 2U) << tail.text;
        EXPECT_EQ(reading.notes, tail.notes) << tail.text;
    }
}

TEST(IntelHexReader, RefusesWhatNoChipsImageComesNear) {
    const std::string huge(kLargestHexFile + 1, '\n');
    const HexReading reading = ReadIntelHex(huge);
    ASSERT_FALSE(reading.data);
    EXPECT_NE(reading.error.what.find("16 MiB"), std::string::npos);
}

} // namespace
} // namespace korvex
