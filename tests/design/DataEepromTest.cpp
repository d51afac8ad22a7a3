// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectedWire.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "RunFixture.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::ExpectedWire;
using testing::HexText;
using testing::kEndRecord;
using testing::kResetSequence;
using Lines = std::vector<std::string>;

class DataEeprom : public testing::RunFixture {
protected:
    DataEeprom() { AttachEcho(); }

    // One byte: advance, Load Data for Data Memory, Begin Erase/Programming, the
    // write time, Read Data from Data Memory, Increment Address.
    static ExpectedWire& Byte(ExpectedWire& wire, int advance, uint8_t value, uint16_t readBack) {
        for (int i = 0; i < advance; ++i) {
            wire.Command(0x06);
        }
        return wire.CommandWithData(0x03, value)
            .Command(0x08)
            .Sleep(8)
            .ReadBackWord(readBack, 0x05)
            .Command(0x06);
    }
};

TEST_F(DataEeprom, BytesAreWrittenThroughAFreshEntryIntoProgrammingMode) {
    Load(HexText({DataRecord(0x0000, {0x2805}), DataRecord(0x4202, {0x0011, 0x0022}), kEndRecord}));
    Program(1, 1);
    ExpectedWire expected(0x378, 1);
    expected.Line("status0 Current LPT Port :1  (378H)").Line("gauge 0").Erase();
    expected.Line("gauge 0").ProgramVerified(0x2805);
    expected.Leave().Spin(1).Enter().Line("gauge 50");
    Byte(expected, 1, 0x11, 0x0011).Line("gauge 100");
    Byte(expected, 0, 0x22, 0x0022);
    expected.Line("message Down load data 3 words complete").Data(0).Control(0).Data(2);
    EXPECT_EQ(trace.lines, expected.lines);
    EXPECT_EQ(state->CurrentAddress, 3);
}

TEST_F(DataEeprom, ChipHoldsTheBytesAndOnlyTheLowByteIsCompared) {
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    Attach(&adapter);
    Load(HexText({DataRecord(0x4000, {0x0001}), DataRecord(0x400E, {0x3F72}),
                  DataRecord(0x4200, {0x0041, 0x00FF, 0x0000}), DataRecord(0x43FE, {0x005A}),
                  kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events().back(), "message Down load data 6 words complete");
    EXPECT_EQ(sim::MemoryDump(chip),
              (Lines{"cfg 2000 0001", "cfg 2007 3F72", "ee 00 41", "ee 02 00", "ee FF 5A"}));
}

TEST_F(DataEeprom, ByteThatDoesNotReadBackStopsTheRun) {
    Attach(nullptr, 0x00); // every bit reads 0
    Load(HexText({DataRecord(0x4204, {0x0000, 0x0080}), kEndRecord}));
    Program(1, 0);
    EXPECT_EQ(Events(),
              (Lines{"status0 Current LPT Port :1  (378H)", "gauge 0", "gauge 0", "gauge 100",
                     "message Verify error ! at Address 2103H\\n\\rPlease change Delay"}));
    EXPECT_EQ(Tail(3), kResetSequence);
}

TEST_F(DataEeprom, ConfigurationWordsBetweenEepromRecordsReenterAgain) {
    Load(HexText({DataRecord(0x4200, {0x0001}), DataRecord(0x400E, {0x3F72}),
                  DataRecord(0x4202, {0x0002}), kEndRecord}));
    Program(1, 0);
    ExpectedWire expected(0x378, 0);
    expected.Leave().Enter().Line("gauge 100");
    Byte(expected, 1, 0x02, 0x0002);
    const std::size_t n = expected.lines.size();
    const Lines tail(trace.lines.end() - static_cast<std::ptrdiff_t>(n + 4), trace.lines.end() - 4);
    EXPECT_EQ(tail, expected.lines);
}

} // namespace
} // namespace korvex
