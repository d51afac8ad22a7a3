// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCommand.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct CountCase {
    const char* name;
    const char* text;
    int32_t words;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class CountWordsCases : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountWordsCases, CountsTheWordsTheRunWrites) {
    EXPECT_EQ(CountWords(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CountWordsCases,
    ::testing::Values(
        CountCase{"TwoWords", ":0400000001020304F2\r\n:00000001FF\r\n", 2},
        CountCase{"OddByteCountRoundsDown", ":050000000102030405EC\r\n:00000001FF\r\n", 2},
        CountCase{"LineFeedsOnly", ":0400000001020304F2\n:00000001FF\n", 2},
        // A first line that is empty does not hide the file's words.
        CountCase{"EmptyFirstLine", "\r\n:0400000001020304F2\r\n:00000001FF\r\n", 2},
        // Records after the end record are never programmed.
        CountCase{"StopsAtTheEndRecord",
                  ":020000000102FB\r\n:00000001FF\r\n:0400100001020304E2\r\n", 1},
        CountCase{"ByteCountOneIsTheEnd", ":020000000102FB\r\n:01000001FF00\r\n:020010000102EB\r\n",
                  1},
        // An extended-address record carries no program words.
        CountCase{"ExtendedAddressNotCounted",
                  ":020000040000FA\r\n:0400000001020304F2\r\n:00000001FF\r\n", 2},
        CountCase{
            "IdLocationsAndConfigWord",
            ":10400000010002000300040005000600070008008C\r\n:02400E00323F3F\r\n:00000001FF\r\n", 9},
        // Above the configuration word there is nothing the run writes.
        CountCase{"AboveTheConfigWord", ":02401000FFFFB0\r\n:00000001FF\r\n", 0},
        CountCase{"RecordReachingPastTheConfigWord", ":04400C0001020304A6\r\n:00000001FF\r\n", 2},
        CountCase{"DataEepromBytes", ":04420000410042001B\r\n:0243FE005A0063\r\n:00000001FF\r\n",
                  3},
        CountCase{"PastTheDataEeprom", ":0244000001000E\r\n:00000001FF\r\n", 0},
        CountCase{"LowercaseHex", ":04000000aa30bb308c\r\n:00000001ff\r\n", 2},
        CountCase{"ColonLastTakesEndOfFileDigits", ":020000000102FB\r\n:", 1},
        CountCase{"ColonLastButOne", ":020000000102FB\r\n:0", 1},
        // The run stops where the text ends inside a record, after the words it
        // could read.
        CountCase{"CutShortInTheAddress", ":04000", 0},
        CountCase{"CutShortInTheData", ":020000000102FB\r\n:040002000A30", 2},
        CountCase{"Empty", "", 0}, CountCase{"NotHexAtAll", "hello world", 0},
        // A ':' inside a record's data is data, not a record of its own.
        CountCase{"ColonInTheData", ":08000000:100010000000000F6\r\n:00000001FF\r\n", 4},
        // The run stops at a line that is not a record: nothing after it is written.
        CountCase{"StopsAtALineThatIsNoRecord",
                  ":020000000102FB\r\n x\r\n:020010000102EB\r\n:00000001FF\r\n", 1},
        // The count tests no checksum: it goes on as the run does after a good one.
        CountCase{"ChecksumNotTested", ":020000000102FA\r\n:020010000102EB\r\n:00000001FF\r\n", 2},
        // After a checksum one character is passed over, whatever it is: here the
        // third record's ':', so the walk stops at its byte count.
        CountCase{"CharacterAfterAChecksumIsPassedOver",
                  ":020000000102FBx:020010000102EB:00000001FF", 2}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvex
