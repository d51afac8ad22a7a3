// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTransfer.h"
#include "ExpectedWire.h"
#include "RecordedWire.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::ExpectedWire;
using testing::RecordedWire;
using testing::StartupState;

// The shadow as EnterProgramMode leaves it: every transfer happens there.
void InProgrammingMode(ProgrammerState& s) {
    s.RunBit = 2;
    s.ProgBit = 8;
    s.ClockBit = 0;
}

TEST(SendCommand, IncrementAddressBitByBit) {
    RecordedWire wire;
    auto s = StartupState(1);
    SendCommand(*s, 0x06, 0xFFFF, kModeCommandOnly);
    // Bits 0,1,1,0,0,0 give control values 1,0,0,1,1,1.
    std::vector<std::string> expected;
    for (int control : {1, 0, 0, 1, 1, 1}) {
        expected.push_back("spin 75");
        expected.push_back(control == 1 ? "out 37A 01" : "out 37A 00");
        expected.push_back("out 378 0B");
        expected.push_back("out 378 0A");
    }
    EXPECT_EQ(wire.trace.lines, expected);
}

struct FrameCase {
    const char* name;
    uint16_t word;
    uint32_t frameOnWire; // the 16 bits expected after the command, LSB first
    friend void PrintTo(const FrameCase& c, std::ostream* os) { *os << c.name; }
};

class DataFrame : public ::testing::TestWithParam<FrameCase> {};

TEST_P(DataFrame, SendsStartBitWordAndStopBit) {
    RecordedWire wire;
    auto s = StartupState(2);
    InProgrammingMode(*s);
    SendCommand(*s, 0x02, GetParam().word, kModeWithData);
    ExpectedWire expected(0x378, 2);
    expected.Bits(0x02, 6).Bits(GetParam().frameOnWire, 16);
    EXPECT_EQ(wire.trace.lines, expected.lines);
    EXPECT_EQ(s->ClockBit, 0);
}

INSTANTIATE_TEST_SUITE_P(Words, DataFrame,
                         ::testing::Values(FrameCase{"AllOnes", 0x3FFF, 0x7FFE},
                                           FrameCase{"Zero", 0x0000, 0x0000},
                                           FrameCase{"Bits14And15Dropped", 0xC000, 0x0000},
                                           FrameCase{"HighBitsDroppedKeepsRest", 0xF0A5, 0x614A}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SendCommand, WithDataUsesTheShadowForTheClock) {
    // Outside programming mode the shadow shows on the port: the clock values are
    // RunBit | ProgBit | ClockBit, not constants.
    RecordedWire wire;
    auto s = StartupState(0);
    s->RunBit = 2;
    s->ProgBit = 0;
    SendCommand(*s, 0x00, 0, kModeWithData);
    ASSERT_EQ(wire.trace.lines.size(), 22U * 3);
    EXPECT_EQ(wire.trace.lines[1], "out 378 03");
    EXPECT_EQ(wire.trace.lines[2], "out 378 02");
}

struct ReadCase {
    uint8_t status;
    uint16_t word;
    friend void PrintTo(const ReadCase& c, std::ostream* os) {
        *os << "status " << static_cast<int>(c.status);
    }
};

class ReadWordStatus : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadWordStatus, SamplesOnlyBit6) {
    RecordedWire wire(nullptr, GetParam().status);
    auto s = StartupState(100); // Delay does not slow the read-back
    EXPECT_EQ(ReadWord(*s), GetParam().word);
    ExpectedWire expected(0x378, 100);
    expected.ReadBack(GetParam().status);
    expected.lines.erase(expected.lines.begin(), expected.lines.begin() + 24); // the command
    EXPECT_EQ(wire.trace.lines, expected.lines);
}

INSTANTIATE_TEST_SUITE_P(Statuses, ReadWordStatus,
                         ::testing::Values(ReadCase{0x40, 0x3FFF}, ReadCase{0x00, 0x0000},
                                           ReadCase{0xFF, 0x3FFF}, ReadCase{0xBF, 0x0000}));

// A status line that plays a given word back, one bit per read.
class BitSource : public PortBackend {
public:
    explicit BitSource(uint16_t word) : word_(word) {}
    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return ((word_ >> reads_++) & 1U) != 0 ? 0x40 : 0x00; }

private:
    uint16_t word_;
    int reads_ = 0;
};

TEST(ReadWord, FirstBitReceivedIsBitZero) {
    BitSource source(0x2A5C);
    ScopedPort installed(&source, nullptr);
    auto s = StartupState(1);
    EXPECT_EQ(ReadWord(*s), 0x2A5C);
}

} // namespace
} // namespace korvex
