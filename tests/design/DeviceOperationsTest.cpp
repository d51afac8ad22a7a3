// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceOperations.h"
#include "EchoTarget.h"
#include "ExpectedWire.h"
#include "RecordedWire.h"
#include "SimulatedAdapter.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::ExpectedWire;
using testing::RecordedWire;
using testing::StartupState;

TEST(EraseDevice, FullSequenceAtDelayOne) {
    RecordedWire wire;
    auto s = StartupState(1);
    s->ClockBit = 1; // cleared before anything is sent
    EraseDevice(*s);
    ExpectedWire expected(0x378, 1);
    expected.Erase();
    EXPECT_EQ(wire.trace.lines, expected.lines);
    EXPECT_EQ(s->RunBit, 2);
    EXPECT_EQ(s->ProgBit, 8);
    EXPECT_EQ(s->ClockBit, 0);
}

TEST(EraseDevice, DelayZeroRemovesEverySpinAndEndsOnTheLastClock) {
    RecordedWire wire;
    auto s = StartupState(0, 0x278);
    EraseDevice(*s);
    ExpectedWire expected(0x278, 0);
    expected.Erase();
    EXPECT_EQ(wire.trace.lines, expected.lines);
    for (const std::string& line : wire.trace.lines) {
        EXPECT_NE(line.rfind("spin", 0), 0U) << line;
    }
    EXPECT_EQ(wire.trace.lines.back(), "out 278 0A");
}

TEST(EraseOnly, EndsByReleasingTheDataLine) {
    RecordedWire wire;
    auto s = StartupState(3);
    EraseOnly(*s);
    ExpectedWire expected(0x378, 3);
    expected.Erase().Control(0);
    EXPECT_EQ(wire.trace.lines, expected.lines);
}

TEST(ResetTarget, PassesThroughResetAndKeepsTheShadow) {
    RecordedWire wire;
    auto s = StartupState(5, 0x278);
    s->RunBit = 2;
    s->ProgBit = 8;
    s->CurrentAddress = 0x123;
    ResetTarget(*s);
    EXPECT_EQ(wire.trace.lines,
              (std::vector<std::string>{"out 278 00", "out 27A 00", "out 278 02"}));
    EXPECT_EQ(s->RunBit, 2);
    EXPECT_EQ(s->ProgBit, 8);
    EXPECT_EQ(s->CurrentAddress, 0x123);
}

TEST(ProgrammingMode, EnterAndLeaveSetTheShadow) {
    RecordedWire wire;
    auto s = StartupState(2);
    EnterProgramMode(*s);
    EXPECT_EQ(s->RunBit | s->ProgBit, 0x0A);
    LeaveProgramMode(*s);
    EXPECT_EQ(s->RunBit, 2);
    EXPECT_EQ(s->ProgBit, 0);
    ExpectedWire expected(0x378, 2);
    expected.Enter().Leave();
    EXPECT_EQ(wire.trace.lines, expected.lines);
}

struct AdvanceCase {
    uint16_t current;
    uint16_t target;
    uint32_t increments;
    friend void PrintTo(const AdvanceCase& c, std::ostream* os) {
        *os << c.current << "->" << c.target;
    }
};

class AdvanceTo : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceTo, SendsTheGapInIncrements) {
    RecordedWire wire;
    auto s = StartupState(0);
    s->CurrentAddress = GetParam().current;
    s->TargetAddress = GetParam().target;
    korvex::AdvanceTo(*s);
    EXPECT_EQ(s->AddressGap, static_cast<uint16_t>(GetParam().increments));
    EXPECT_EQ(s->CurrentAddress, GetParam().target);
    EXPECT_EQ(wire.trace.lines.size(), GetParam().increments * 6 * 3);
    if (GetParam().increments > 0) {
        ExpectedWire one(0x378, 0);
        one.Command(0x06);
        EXPECT_TRUE(std::equal(one.lines.begin(), one.lines.end(), wire.trace.lines.end() - 18));
    }
}

INSTANTIATE_TEST_SUITE_P(Gaps, AdvanceTo,
                         ::testing::Values(AdvanceCase{5, 8, 3}, AdvanceCase{8, 8, 0},
                                           AdvanceCase{8, 5, 65533}, AdvanceCase{0xFFFF, 0, 1}));

TEST(ProgramWord, ProgramMemoryWordIsLoadedAtTheCurrentAddress) {
    RecordedWire wire;
    auto s = StartupState(1);
    s->RunBit = 2; // in programming mode
    s->ProgBit = 8;
    s->CurrentAddress = 0x0040;
    s->TargetAddress = 0x0100; // not used outside ConfigMode
    ProgramWord(*s, 0x30, 0x0A);
    ExpectedWire expected(0x378, 1);
    expected.CommandWithData(0x02, 0x300A).Command(0x18).Sleep(2);
    EXPECT_EQ(wire.trace.lines, expected.lines);
    EXPECT_EQ(s->CurrentAddress, 0x0040);
}

TEST(ProgramWord, ConfigModeLoadsConfigurationAndWalksFrom2000H) {
    RecordedWire wire;
    auto s = StartupState(1);
    s->RunBit = 2;
    s->ProgBit = 8;
    s->ConfigMode = true;
    s->CurrentAddress = 0x0123; // wherever the counter was, Load Configuration resets it
    s->TargetAddress = 0x2007;
    ProgramWord(*s, 0x3F, 0x32);
    ExpectedWire expected(0x378, 1);
    expected.CommandWithData(0x00, 0x3F32);
    for (int i = 0; i < 7; ++i) {
        expected.Command(0x06);
    }
    expected.Command(0x18).Sleep(2);
    EXPECT_EQ(wire.trace.lines, expected.lines);
    EXPECT_EQ(s->CurrentAddress, 0x2007);
    EXPECT_EQ(s->AddressGap, 7);
}

TEST(VerifyWord, ComparesAllSixteenBits) {
    sim::EchoTarget echo;
    sim::SimulatedAdapter adapter(echo);
    RecordedWire wire(&adapter);
    auto s = StartupState(0);
    EnterProgramMode(*s);
    ProgramWord(*s, 0x12, 0x34);
    EXPECT_TRUE(VerifyWord(*s, 0x12, 0x34));
    EXPECT_FALSE(VerifyWord(*s, 0x12, 0x35));
    // Bit 14 is lost on the wire, so a word with it set can never verify.
    ProgramWord(*s, 0x52, 0x34);
    EXPECT_FALSE(VerifyWord(*s, 0x52, 0x34));
    EXPECT_TRUE(VerifyWord(*s, 0x12, 0x34));
}

TEST(VerifyWord, ReadBackTraceAgainstAFixedStatus) {
    RecordedWire wire(nullptr, 0x40);
    auto s = StartupState(1);
    EXPECT_TRUE(VerifyWord(*s, 0x3F, 0xFF));
    ExpectedWire expected(0x378, 1);
    expected.ReadBack(0x40);
    EXPECT_EQ(wire.trace.lines, expected.lines);
}

} // namespace
} // namespace korvex
