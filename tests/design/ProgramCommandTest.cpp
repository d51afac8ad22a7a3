// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectedWire.h"
#include "HexRecords.h"
#include "RunFixture.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::ExpectedWire;
using testing::HexText;
using testing::kEndRecord;
using testing::kResetSequence;
using testing::Record;
using Lines = std::vector<std::string>;

const std::string kNotHex = "message ERROR  ! \\n\\rThis file not Intel hex file";

// Against a target that reads back what it was sent, unless a test attaches another.
class ProgramRun : public testing::RunFixture {
protected:
    ProgramRun() { AttachEcho(); }
};

TEST_F(ProgramRun, TwoWordsFromStartToReset) {
    Load(":040000000A300B3087\r\n:00000001FF\r\n");
    Program();
    ExpectedWire expected(0x378, 1);
    expected.Line("status0 Current LPT Port :1  (378H)").Line("gauge 0").Erase();
    expected.Line("gauge 0").ProgramVerified(0x300A).Line("gauge 100").ProgramVerified(0x300B);
    expected.Line("message Down load data 2 words complete");
    expected.Data(0).Control(0).Data(2);
    EXPECT_EQ(trace.lines, expected.lines);
}

TEST_F(ProgramRun, TakesPortAndDelayFromTheOptions) {
    Load(HexText({kEndRecord}));
    Program(2, 0);
    EXPECT_EQ(Events(), (Lines{"status0 Current LPT Port :2  (278H)", "gauge 0",
                               "message Down load data 0 words complete"}));
    EXPECT_EQ(state->PortBase, 0x278);
    EXPECT_EQ(state->Delay, 0);
    EXPECT_EQ(Tail(3), (Lines{"out 278 00", "out 27A 00", "out 278 02"}));
}

TEST_F(ProgramRun, AdvancesToTheRecordsWordAddress) {
    Load(HexText({DataRecord(0x0010, {0x1234}), kEndRecord}));
    Program(1, 0);
    ExpectedWire expected(0x378, 0);
    expected.Erase();
    for (int i = 0; i < 8; ++i) {
        expected.Command(0x06);
    }
    expected.Line("gauge 100").ProgramVerified(0x1234);
    EXPECT_TRUE(std::search(trace.lines.begin(), trace.lines.end(), expected.lines.begin(),
                            expected.lines.end()) != trace.lines.end());
    EXPECT_EQ(state->CurrentAddress, 0x0009);
}

TEST_F(ProgramRun, VerifyFailureStopsAtTheWordAddress) {
    Attach(nullptr, 0x00); // every bit reads back 0
    Load(HexText({DataRecord(0x0000, {0x0000}), DataRecord(0x0020, {0x0001, 0x0002}), kEndRecord}));
    Program();
    EXPECT_EQ(Events(),
              (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 0", "gauge 50",
                     "message Verify error ! at Address 0010H\\n\\rPlease change Delay"}));
    EXPECT_EQ(Tail(3), kResetSequence);
}

struct BadTextCase {
    const char* name;
    std::string text;
    Lines events; // after status0 and the first gauge
    friend void PrintTo(const BadTextCase& c, std::ostream* os) { *os << c.name; }
};

class BadText : public testing::RunFixture, public ::testing::WithParamInterface<BadTextCase> {
protected:
    BadText() { AttachEcho(); }
};

TEST_P(BadText, EndsWithItsMessageAndTheReset) {
    Load(GetParam().text);
    Program();
    Lines expected = {"status0 Current LPT Port :1  (378H)", "gauge 0"};
    expected.insert(expected.end(), GetParam().events.begin(), GetParam().events.end());
    EXPECT_EQ(Events(), expected);
    EXPECT_EQ(Tail(3), kResetSequence);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BadText,
    ::testing::Values(
        BadTextCase{"SpaceAtLineStart", " :00000001FF\r\n", {kNotHex}},
        BadTextCase{"SecondCharacterAfterChecksum",
                    ":020000000102FBxy\r\n:00000001FF\r\n",
                    {"gauge 100", kNotHex}},
        // The ':' right after a checksum is passed over; its record then starts badly.
        BadTextCase{
            "RecordWithoutLineBreak", ":020000000102FB:00000001FF\r\n", {"gauge 100", kNotHex}},
        // The checksum is tested after the record's words are programmed.
        BadTextCase{"ChecksumAfterTheWords",
                    ":040000000A300B3088\r\n:00000001FF\r\n",
                    {"gauge 0", "gauge 100", "message Check sum error !"}},
        // Five bytes give two words; the fifth byte is read as the checksum.
        BadTextCase{"OddByteCount",
                    ":05000000010203040500\r\n:00000001FF\r\n",
                    {"gauge 0", "gauge 100", "message Check sum error !"}},
        BadTextCase{"ByteCountOneEndsTheRun",
                    ":01000000FF\r\n:020000000102FB\r\n",
                    {"message Down load data 0 words complete"}},
        // A record cut short by the end of the text never reads past it.
        BadTextCase{"CutShortInTheAddress", ":0200", {kNotHex}},
        // The count names the two words the run writes, so the second shows 100.
        BadTextCase{"CutShortInTheData",
                    ":020000000102FB\r\n:040002000A30",
                    {"gauge 0", "gauge 100", kNotHex}},
        BadTextCase{"CutShortInTheChecksum", ":020000000102F", {"gauge 100", kNotHex}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ProgramRun, TextExhaustedLeavesProgrammingModeWithoutMessage) {
    Load(DataRecord(0x0000, {0x0001}) + "\n");
    Program();
    EXPECT_EQ(Events(), (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 100"}));
    EXPECT_NE(trace.lines.end()[-2], "out 378 00");
    EXPECT_EQ(trace.lines.back(), "out 37A 00");
}

TEST_F(ProgramRun, EmptyTextErasesAndEnds) {
    Load("");
    Program(1, 1);
    ExpectedWire expected(0x378, 1);
    expected.Line("status0 Current LPT Port :1  (378H)").Line("gauge 0").Erase().Control(0);
    EXPECT_EQ(trace.lines, expected.lines);
}

TEST_F(ProgramRun, StaleCharactersOfALongerFileAreNeverData) {
    Load(HexText({DataRecord(0x0000, {0x1111, 0x2222, 0x3333}), kEndRecord}));
    Load(":06000000");
    Program();
    EXPECT_EQ(Events().back(), kNotHex);
    for (const std::string& line : trace.lines) {
        EXPECT_EQ(line.find("sleep 2"), std::string::npos) << "a word was programmed";
    }
}

TEST_F(ProgramRun, ExtendedAddressRecordIsNotProgrammed) {
    Load(HexText({":020000040000FA", DataRecord(0x0000, {0x2805, 0x0000}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(state->TotalWords, 2);
    EXPECT_EQ(Events().back(), "message Down load data 2 words complete");
    EXPECT_EQ(Events()[2], "gauge 0");
    EXPECT_EQ(state->WordsDone, 2);
    EXPECT_EQ(state->AddressGap, 0); // no wrap through 65536
    EXPECT_EQ(Tail(3), kResetSequence);
}

TEST_F(ProgramRun, ExtendedAddressRecordStillNeedsItsChecksum) {
    Load(HexText({":020000040000FB", DataRecord(0x0000, {0x2805}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events().back(), "message Check sum error !");
}

TEST_F(ProgramRun, BackwardsAddressWrapsTheCounter) {
    Load(HexText({DataRecord(0x0010, {0x0001}), DataRecord(0x0000, {0x0002}), kEndRecord}));
    Program(1, 0);
    // From 9 back to 0: 65527 increments.
    EXPECT_EQ(state->AddressGap, 65527);
    EXPECT_EQ(Events().back(), "message Down load data 2 words complete");
}

TEST_F(ProgramRun, SingleWordShowsAFullGauge) {
    Load(HexText({DataRecord(0x0000, {0x0001}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events(), (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 100",
                               "message Down load data 1 words complete"}));
}

TEST_F(ProgramRun, FirstLineEmptyStillCountsItsWords) {
    Load("\r\n" + HexText({DataRecord(0x0000, {0x0001, 0x0002}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events(), (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 0",
                               "gauge 100", "message Down load data 2 words complete"}));
}

TEST(GaugePercent, RoundsHalvesToEvenAndStaysInRange) {
    const std::tuple<int32_t, int32_t, int32_t> cases[] = {
        {0, 9, 0},   {1, 9, 12},  {3, 9, 38},  {5, 9, 62}, {8, 9, 100}, {0, 2, 0},
        {1, 2, 100}, {0, 1, 100}, {5, 1, 100}, {0, 0, 0},  {3, 0, 0},   {9, 5, 100}};
    for (const auto& [done, total, percent] : cases) {
        EXPECT_EQ(GaugePercent(done, total), percent) << done << "/" << total;
    }
}

} // namespace
} // namespace korvex
