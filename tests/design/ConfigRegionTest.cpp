// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectedWire.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "RunFixture.h"
#include "SimulatedChip.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::ExpectedWire;
using testing::HexText;
using testing::kEndRecord;
using Lines = std::vector<std::string>;

// Each configuration-region word goes in with Load Configuration, which puts the
// chip's counter at 2000H; the run walks it on to the word's address.
class ConfigRegion : public testing::RunFixture {
protected:
    ConfigRegion() { AttachEcho(); }

    static ExpectedWire& ConfigWord(ExpectedWire& wire, uint16_t address, uint16_t word) {
        wire.CommandWithData(0x00, word);
        for (int i = 0x2000; i < address; ++i) {
            wire.Command(0x06);
        }
        return wire.Command(0x18).Sleep(2).ReadBackWord(word).Command(0x06).Spin(10);
    }
    // The trace after the erase up to the completion message.
    Lines AfterErase() const {
        ExpectedWire erase(0x378, 1);
        erase.Line("status0 Current LPT Port :1  (378H)").Line("gauge 0").Erase();
        EXPECT_TRUE(std::equal(erase.lines.begin(), erase.lines.end(), trace.lines.begin()));
        return {trace.lines.begin() + static_cast<std::ptrdiff_t>(erase.lines.size()),
                trace.lines.end() - 4};
    }
};

TEST_F(ConfigRegion, ConfigWordIsWalkedTo2007H) {
    Load(HexText({DataRecord(0x400E, {0x3F72}), kEndRecord}));
    Program();
    ExpectedWire expected(0x378, 1);
    expected.Line("gauge 100");
    ConfigWord(expected, 0x2007, 0x3F72);
    EXPECT_EQ(AfterErase(), expected.lines);
    EXPECT_EQ(Events().back(), "message Down load data 1 words complete");
    EXPECT_EQ(state->CurrentAddress, 0x2008);
    EXPECT_TRUE(state->ConfigMode);
}

TEST_F(ConfigRegion, IdLocationsThenConfigWord) {
    Load(HexText(
        {DataRecord(0x4000, {0x1, 0x2, 0x3, 0x4}), DataRecord(0x400E, {0x3F32}), kEndRecord}));
    Program();
    ExpectedWire expected(0x378, 1);
    const char* gauges[] = {"gauge 0", "gauge 25", "gauge 50", "gauge 75"};
    for (uint16_t i = 0; i < 4; ++i) {
        expected.Line(gauges[i]);
        ConfigWord(expected, static_cast<uint16_t>(0x2000 + i), static_cast<uint16_t>(i + 1));
    }
    expected.Line("gauge 100");
    ConfigWord(expected, 0x2007, 0x3F32);
    EXPECT_EQ(AfterErase(), expected.lines);
}

TEST_F(ConfigRegion, ProgramMemoryAfterTheConfigRegionReentersProgrammingMode) {
    Load(HexText({DataRecord(0x400E, {0x3F72}), DataRecord(0x0004, {0x2805}), kEndRecord}));
    Program();
    ExpectedWire expected(0x378, 1);
    expected.Line("gauge 0");
    ConfigWord(expected, 0x2007, 0x3F72);
    expected.Leave().Spin(1).Enter().Command(0x06).Command(0x06);
    expected.Line("gauge 100").ProgramVerified(0x2805);
    EXPECT_EQ(AfterErase(), expected.lines);
    EXPECT_FALSE(state->ConfigMode);
    EXPECT_EQ(state->CurrentAddress, 0x0003);
}

TEST_F(ConfigRegion, WordsAboveTheConfigWordAreNotSent) {
    Load(HexText({DataRecord(0x4010, {0x0001, 0x0002}), kEndRecord}));
    Program();
    EXPECT_TRUE(AfterErase().empty());
    EXPECT_EQ(Events().back(), "message Down load data 0 words complete");
    EXPECT_FALSE(state->ConfigMode);
}

TEST_F(ConfigRegion, ConfigWordThatDoesNotReadBackIsNotAnError) {
    Attach(nullptr, 0x00); // reads back 0
    Load(HexText({DataRecord(0x400C, {0x1234, 0x3F72}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events(), (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 0",
                               "gauge 100", "message Down load data 2 words complete"}));
}

TEST_F(ConfigRegion, ProgramMemoryRecordRunningPast1FFFHDoesNotWrapToZero) {
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    Attach(&adapter);
    Load(HexText({DataRecord(0x3FFC, {0x0001, 0x0002, 0x0003, 0x0004}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events().back(), "message Down load data 4 words complete");
    EXPECT_EQ(sim::MemoryDump(chip),
              (Lines{"pm 1FFE 0001", "pm 1FFF 0002", "cfg 2000 0003", "cfg 2001 0004"}));
}

} // namespace
} // namespace korvex
