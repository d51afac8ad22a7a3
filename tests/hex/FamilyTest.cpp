// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F87x family: each device programmed with its own algorithm on its
// simulated chip, on the chip's clock, so that every cycle must have had the
// time the chip's sheet says; and the PIC16F87XA's run as Microchip's
// programming document DS39589 lays it out, as the chip decoded it.
#include "ChipSheets.h"
#include "DeviceOperations.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "OpenCommand.h"
#include "Pic16F87xaRun.h"
#include "RecordedWire.h"
#include "ReferenceHex.h"
#include "SerialTransfer.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TraceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::HexText;
using testing::kEndRecord;
using Lines = std::vector<std::string>;

const sim::ChipSheet& A877 = *sim::FindSheet("PIC16F877A");

// Every command the chip decoded, as "CODE[ DATA] at COUNTER".
Lines DecodedCommands(const sim::SimulatedChip& chip) {
    Lines lines;
    for (const sim::DecodedCommand& c : chip.Log()) {
        char line[32];
        if (c.hasData) {
            std::snprintf(line, sizeof line, "%02X %04X at %04X", c.code, c.data, c.counter);
        } else {
            std::snprintf(line, sizeof line, "%02X at %04X", c.code, c.counter);
        }
        lines.emplace_back(line);
    }
    return lines;
}

// The cells whose latest write or erase did not take.
Lines FailedCells(const sim::SimulatedChip& chip) {
    Lines failed;
    char line[16];
    for (unsigned a = 0; a <= sim::SimulatedChip::kConfigWordAddress; ++a) {
        if (chip.WriteFailed(static_cast<uint16_t>(a))) {
            std::snprintf(line, sizeof line, "%04X", a);
            failed.emplace_back(line);
        }
    }
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        if (chip.EepromWriteFailed(static_cast<uint8_t>(a))) {
            std::snprintf(line, sizeof line, "ee %02X", static_cast<unsigned>(a));
            failed.emplace_back(line);
        }
    }
    return failed;
}

// The PIC16F87XA's run for two program words and the configuration word, on
// the chip's clock. The chip decodes the sequences of DS39589:
//   erase:   Load Configuration, so that Chip Erase 1FH takes the IDs and the
//            configuration word too; then a new entry into programming mode
//            (the counter at 0);
//   words:   Load Data for Program Memory into the latch the counter selects,
//            Increment Address; the block written while the counter is still in
//            it: Begin Programming 18H, End Programming 17H;
//   verify:  from a new entry, every written word read back;
//   config:  Load Configuration, seven increments to 2007H, Load Data, Begin
//            Erase/Program Cycle 08H, read back, Increment Address.
// Each cycle had its time: no cell is left half written.
TEST(Pic16F87xaRun, ChipDecodesMicrochipsProgrammingSequence) {
    sim::SimulatedChip chip(A877);
    sim::SimulatedAdapter adapter(chip);
    sim::SimClock clock;
    adapter.SetClock(&clock);
    ScopedPort installed(&adapter, &clock);
    auto state = testing::StartupState(1);
    LoadText(*state, HexText({DataRecord(0x0000, {0x300A, 0x300B}), DataRecord(0x400E, {0x3F72}),
                              kEndRecord}));
    TraceLines events;
    TraceView view(events.Sink(), "", 1, 1);
    Pic16F87xaRun run(*state, view);
    run.SpeedButton1Click();

    EXPECT_EQ(run.Outcome(), RunOutcome::Completed);
    EXPECT_EQ(sim::MemoryDump(chip), (Lines{"pm 0000 300A", "pm 0001 300B", "cfg 2007 3F72"}));
    EXPECT_EQ(FailedCells(chip), Lines{});
    Lines expected = {"00 3FFF at 0000", "1F at 2000",                    // erase
                      "02 300A at 0000", "06 at 0000", "02 300B at 0001", // words
                      "06 at 0001",      "18 at 0002", "17 at 0002",      //
                      "04 at 0000",      "06 at 0000", "04 at 0001",      // verify
                      "00 3FFF at 0001"};                                 // config
    for (int a = 0x2000; a < 0x2007; ++a) {
        char line[16];
        std::snprintf(line, sizeof line, "06 at %04X", a);
        expected.emplace_back(line);
    }
    for (const char* line : {"02 3F72 at 2007", "08 at 2007", "04 at 2007", "06 at 2007"}) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(DecodedCommands(chip), expected);
}

// A run into a simulated chip of a device; the view's last line.
struct Programmed {
    std::string last;
    RunOutcome outcome;
};

Programmed ProgramInto(sim::SimulatedChip& chip, const std::string& text, bool ownRun) {
    sim::SimulatedAdapter adapter(chip);
    sim::SimClock clock; // the chip's time: what the run's waits ask for
    adapter.SetClock(&clock);
    ScopedPort installed(&adapter, &clock);
    auto state = testing::StartupState(1);
    LoadText(*state, text);
    TraceLines events;
    TraceView view(events.Sink(), "", 1, 1);
    const std::unique_ptr<ProgrammingRun> run =
        ownRun ? RunFor(*FindDevice(chip.Sheet().name), *state, view)
               : std::make_unique<ProgrammingRun>(*state, view);
    run->SpeedButton1Click();
    return {events.lines.back(), run->Outcome()};
}

TEST(Family, ThePic16F877RunFailsVerifyOnAPic16F877aAsOnSilicon) {
    sim::SimulatedChip chip(A877);
    const std::string text = HexText({DataRecord(0x0000, {0x2805, 0x0000}), kEndRecord});
    const Programmed window = ProgramInto(chip, text, false);
    EXPECT_EQ(window.outcome, RunOutcome::VerifyFailed);
    EXPECT_EQ(window.last, "message Verify error ! at Address 0000H\\n\\rPlease change Delay");
    // Its own run programs it.
    const Programmed own = ProgramInto(chip, text, true);
    EXPECT_EQ(own.outcome, RunOutcome::Completed);
    EXPECT_EQ(sim::MemoryDump(chip), (Lines{"pm 0000 2805", "pm 0001 0000"}));
}

TEST(Family, Pic16F87xaVerifyNamesTheWordThatDidNotTake) {
    sim::SimulatedChip chip(A877);
    chip.SetStuck(0x0009);
    const Programmed own = ProgramInto(
        chip, HexText({DataRecord(0x0010, {0x0001, 0x0002, 0x0003}), kEndRecord}), true);
    EXPECT_EQ(own.outcome, RunOutcome::VerifyFailed);
    EXPECT_EQ(own.last, "message Verify error ! at Address 0009H\\n\\rPlease change Delay");
}

// Every device of the table, with each gpasm file that fits it: its own run
// leaves exactly the file's cells in the chip, none of them half written.
struct DeviceFile {
    const char* device;
    const char* file;
    friend void PrintTo(const DeviceFile& c, std::ostream* os) { *os << c.device << " " << c.file; }
};

class EveryDevice : public ::testing::TestWithParam<DeviceFile> {};

TEST_P(EveryDevice, ProgramsTheFilesThatFitIt) {
    const sim::ChipSheet& sheet = *sim::FindSheet(GetParam().device);
    sim::SimulatedChip chip(sheet);
    const std::string path = std::string(KORVEX_FIXTURES_DIR) + "/" + GetParam().file + ".hex";
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const Programmed own = ProgramInto(chip, text, true);
    ASSERT_EQ(own.outcome, RunOutcome::Completed) << own.last;
    Lines expected;
    Lines eeprom;
    for (const auto& [address, word] : testing::ReferenceWords(path)) {
        char line[32];
        if (address >= 0x2100) {
            std::snprintf(line, sizeof line, "ee %02X %02X", address - 0x2100, word & 0xFFU);
            eeprom.push_back(line);
        } else {
            std::snprintf(line, sizeof line, "%s %04X %04X", address < 0x2000 ? "pm" : "cfg",
                          address, static_cast<unsigned>(word));
            expected.push_back(line);
        }
    }
    expected.insert(expected.end(), eeprom.begin(), eeprom.end());
    EXPECT_EQ(sim::MemoryDump(chip), expected);
    EXPECT_EQ(FailedCells(chip), Lines{});
    EXPECT_EQ(chip.Word(0x2006), sheet.deviceId);
}

INSTANTIATE_TEST_SUITE_P(
    Gpasm, EveryDevice,
    ::testing::Values(
        DeviceFile{"PIC16F873", "tables4k-inhx32"}, DeviceFile{"PIC16F873", "eeprom-inhx8m"},
        DeviceFile{"PIC16F874", "tables4k-inhx8m"}, DeviceFile{"PIC16F874", "blink-inhx32"},
        DeviceFile{"PIC16F876", "tables-inhx32"}, DeviceFile{"PIC16F876", "eeprom-inhx32"},
        DeviceFile{"PIC16F877", "tables-inhx8m"}, DeviceFile{"PIC16F873A", "tables4k-inhx32"},
        DeviceFile{"PIC16F873A", "eeprom-inhx32"}, DeviceFile{"PIC16F874A", "tables4k-inhx8m"},
        DeviceFile{"PIC16F876A", "tables-inhx32"}, DeviceFile{"PIC16F876A", "blinka-inhx8m"},
        DeviceFile{"PIC16F877A", "blinka-inhx32"}, DeviceFile{"PIC16F877A", "tables-inhx32"},
        DeviceFile{"PIC16F877A", "eeprom-inhx8m"}),
    [](const auto& info) {
        std::string name = std::string(info.param.device) + "_" + info.param.file;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// The PIC16F87XA's latches: words load into the latch the counter selects, and
// reach the cells only when an externally timed cycle is ended.
TEST(Pic16F87xaChip, LatchesReachTheCellsAtEndProgramming) {
    sim::SimulatedChip chip(A877);
    sim::SimulatedAdapter adapter(chip);
    testing::RecordedWire wire(&adapter);
    auto state = testing::StartupState(0);
    EnterProgramMode(*state);
    state->TargetAddress = 0x0A; // latch 2 of the block 0008H-000FH
    AdvanceTo(*state);
    SendCommand(*state, 0x02, 0x1234, kModeWithData);
    SendCommand(*state, 0x06, 0, kModeCommandOnly);
    SendCommand(*state, 0x02, 0x0567, kModeWithData);
    SendCommand(*state, 0x18, 0, kModeCommandOnly);
    EXPECT_EQ(chip.Word(0x0A), 0x3FFF); // not yet
    SendCommand(*state, 0x17, 0, kModeCommandOnly);
    EXPECT_EQ(sim::MemoryDump(chip), (Lines{"pm 000A 1234", "pm 000B 0567"}));
    // The PIC16F87X's code-protect disable steps are not its commands.
    SendCommand(*state, 0x01, 0, kModeCommandOnly);
    EXPECT_EQ(chip.Faults().unknownCommands, 1U);
}

} // namespace
} // namespace korvex
