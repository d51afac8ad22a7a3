// SPDX-License-Identifier: GPL-3.0-or-later
// Each region of the chip reached by its own route: the programmer's image of
// the address counter stays the chip's counter (Increment Address wraps within
// its space), the ID locations and configuration words are reached through
// Load Configuration and program memory from an entry into programming mode;
// and program memory written through as many write latches as the device has.
#include "Algorithm.h"
#include "ChipLines.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ProgramOnBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::HexText;
using testing::Increments;
using testing::Join;
using testing::kEndRecord;
using testing::Lines;
using testing::Program;

// The counter walked from `from` to each of `path` in turn: the image the
// algorithm keeps is the chip's own counter at every step.
TEST(Routes, TheCounterImageFollowsTheChipsCounterAcrossTheRegions) {
    const std::vector<std::pair<uint16_t, std::vector<uint16_t>>> walks = {
        {0x1FFE, {0x1FFF, 0x2000, 0x2007}}, // past the end of program memory: Load Configuration
        {0x2003, {0x0004}},                 // from the configuration space: a new entry
        {0x0010, {0x0004, 0x0005}},         // backwards: a new entry, then on
        {0x2007, {0x2001, 0x2002}},         // backwards in the configuration space
    };
    for (const char* name : {"PIC16F877", "PIC16F873", "PIC16F883"}) {
        testing::SimulatedBench bench(*FindDevice(name));
        Algorithm a(bench.link, *FindDevice(name));
        for (const auto& [from, path] : walks) {
            a.Enter();
            a.WalkTo(from);
            ASSERT_EQ(bench.chip.Counter(), from) << name;
            for (uint16_t to : path) {
                a.WalkTo(to);
                EXPECT_EQ(a.Counter(), to) << name;
                EXPECT_EQ(bench.chip.Counter(), to)
                    << name << " " << std::hex << from << "->" << to;
            }
        }
        // Increment Address after 1FFFH: the chip's counter wraps, and so does the image.
        a.WalkTo(0x1FFF);
        a.Increment();
        EXPECT_EQ(a.Counter(), 0x0000U) << name;
        EXPECT_EQ(bench.chip.Counter(), 0x0000) << name;
    }
}

// The last program word and blank ID locations after it, in one record across
// byte address 4000H: the blank ID locations are read where they are, from
// 2000H after Load Configuration, never at 0000H where the counter went on to.
TEST(Routes, BlankIdLocationsAfterTheLastProgramWordVerifyWhereTheyAre) {
    testing::SimulatedBench bench;
    const jobs::JobResult result =
        Program(bench, HexText({DataRecord(0x0000, {0x120A}),
                                DataRecord(0x3FFC, {0x2805, 0x2806, 0x3FFF, 0x3FFF}), kEndRecord}));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_EQ(sim::MemoryDump(bench.chip), (Lines{"pm 0000 120A", "pm 1FFE 2805", "pm 1FFF 2806"}));
    const Lines commands = testing::DecodedCommands(bench.chip);
    const auto written = std::find(commands.rbegin(), commands.rend(), "18 at 1FFF");
    ASSERT_NE(written, commands.rend());
    const Lines after(written.base(), commands.end());
    EXPECT_EQ(std::count(after.begin(), after.end(), "04 at 0000"), 0);
    EXPECT_EQ(std::count(after.begin(), after.end(), "04 at 2000"), 1);
    EXPECT_EQ(std::count(after.begin(), after.end(), "04 at 2001"), 1);
}

void HoldAnOldImage(sim::SimulatedChip& chip) {
    chip.SetWord(0x0100, 0x2805);
    chip.SetWord(0x2000, 0x0001);
    chip.SetWord(0x2007, 0x3F32);
    chip.SetEepromByte(0x10, 0x42);
}

// DS39025 section 2.5.1, after the configuration word is read: an unprotected
// chip is erased with Bulk Erase Program Memory (from 2007H, so that the ID
// locations and the configuration word go too) and Bulk Erase Data Memory,
// each with its load and its cycle; a protected one with the code-protect
// disable procedure. Either way nothing of the old image is left.
TEST(Pic16F87xErase, TakesTheRouteOfTheChipItFinds) {
    const Lines toTheWord = Join({{"00 3FFF at 0000"}, Increments(0x2000, 0x2007), {"04 at 2007"}});
    const Lines procedure = {"01 at 2007", "07 at 2007", "08 at 2007", "01 at 2007", "07 at 2007"};
    for (const bool protect : {false, true}) {
        testing::SimulatedBench bench;
        HoldAnOldImage(bench.chip);
        if (protect) {
            bench.chip.Protect();
        }
        Algorithm(bench.link, WindowDevice()).EraseChip();
        EXPECT_EQ(sim::MemoryDump(bench.chip), Lines{}) << protect;
        EXPECT_EQ(testing::FailedCells(bench.chip), Lines{}) << protect;
        EXPECT_EQ(testing::DecodedCommands(bench.chip),
                  protect ? Join({toTheWord, procedure})
                          : Join({toTheWord,
                                  {"02 3FFF at 2007", "09 at 2007", "08 at 2007", "04 at 2007",
                                   "03 00FF at 0000", "0B at 0000", "08 at 0000"}}))
            << protect;
    }
}

// Should an unprotected chip's bulk erase leave the configuration word, the
// code-protect disable procedure takes it: a word left would AND with the next.
TEST(Pic16F87xErase, ABulkEraseThatKeepsTheConfigurationWordIsFollowedByTheProcedure) {
    sim::ChipFamily family = sim::kPic16F87x;
    family.bulkEraseInConfigSpace = sim::memories::kProgram | sim::memories::kIdLocations;
    const sim::ChipSheet sheet{"PIC16F877", 0x09A0, 8192, 256, &family};
    testing::SimulatedBench bench;
    bench.chip.SetSheet(sheet);
    HoldAnOldImage(bench.chip);
    Algorithm(bench.link, WindowDevice()).EraseChip();
    EXPECT_EQ(sim::MemoryDump(bench.chip), Lines{});
    EXPECT_EQ(bench.chip.Decoded(0x01), 2U);
}

// The loads and Begin commands of program memory, as the chip decoded them.
Lines ProgramWrites(const sim::SimulatedChip& chip) {
    Lines writes;
    for (const sim::DecodedCommand& c : chip.Log()) {
        if (c.counter < 0x2000 && (c.code == 0x02 || c.code == 0x08)) {
            char line[24];
            std::snprintf(line, sizeof line, c.hasData ? "%02X %04X at %04X" : "%02X at %04X",
                          c.code, c.hasData ? c.data : c.counter, c.counter);
            writes.emplace_back(line);
        }
    }
    return writes;
}

struct LatchCase {
    const char* device;
    Lines writes; // the family's flow for six words at 0000H-0005H
    friend void PrintTo(const LatchCase& c, std::ostream* os) { *os << c.device; }
};

class WriteLatches : public ::testing::TestWithParam<LatchCase> {};

// DS41291 page 121: the 4K-word PIC16F883 and 884 (as the 2K-word PIC16F882)
// write program memory four words at a time, the 8K-word PIC16F886 and 887
// eight: each block's words loaded at their addresses, then Begin Programming
// with the counter still in the block.
TEST_P(WriteLatches, EachBlockIsWrittenWhenItsLastWordIsLoaded) {
    testing::SimulatedBench bench(*FindDevice(GetParam().device));
    const jobs::JobResult result = Program(
        bench, HexText({DataRecord(0x0000, {0x3001, 0x3002, 0x3003, 0x3004, 0x3005, 0x3006}),
                        kEndRecord}));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_EQ(sim::MemoryDump(bench.chip), (Lines{"pm 0000 3001", "pm 0001 3002", "pm 0002 3003",
                                                  "pm 0003 3004", "pm 0004 3005", "pm 0005 3006"}));
    EXPECT_EQ(ProgramWrites(bench.chip), GetParam().writes);
}

const Lines kLoads = {"02 3001 at 0000", "02 3002 at 0001", "02 3003 at 0002",
                      "02 3004 at 0003", "02 3005 at 0004", "02 3006 at 0005"};

Lines FourAtATime() {
    Lines writes(kLoads.begin(), kLoads.begin() + 4);
    writes.emplace_back("08 at 0003");
    writes.insert(writes.end(), kLoads.begin() + 4, kLoads.end());
    writes.emplace_back("08 at 0005");
    return writes;
}

Lines EightAtATime() {
    Lines writes = kLoads;
    writes.emplace_back("08 at 0005");
    return writes;
}

INSTANTIATE_TEST_SUITE_P(Pic16F88x, WriteLatches,
                         ::testing::Values(LatchCase{"PIC16F882", FourAtATime()},
                                           LatchCase{"PIC16F883", FourAtATime()},
                                           LatchCase{"PIC16F884", FourAtATime()},
                                           LatchCase{"PIC16F886", EightAtATime()},
                                           LatchCase{"PIC16F887", EightAtATime()}),
                         [](const auto& info) { return std::string(info.param.device); });

// Eight words a cycle into a chip with four latches: the first four loaded go
// into latches the next four fill again, and half of the block is never written.
TEST(WriteLatches, EightWordsACycleOnAPic16F883LeaveHalfOfTheBlockUnwritten) {
    testing::SimulatedBench bench(*FindDevice("PIC16F883"));
    std::vector<uint16_t> words(8);
    std::iota(words.begin(), words.end(), uint16_t{0x3001});
    const jobs::DeviceImage image = testing::ImageOf(
        HexText({DataRecord(0x0000, words), kEndRecord}), *FindDevice("PIC16F883"));
    Device eightLatches = *FindDevice("PIC16F883");
    eightLatches.latches = 8;
    const jobs::JobResult result = jobs::ProgramChip(bench.link, eightLatches, image, bench.view);
    EXPECT_EQ(result.outcome, jobs::Outcome::VerifyFailed);
    EXPECT_EQ(sim::MemoryDump(bench.chip),
              (Lines{"pm 0004 3005", "pm 0005 3006", "pm 0006 3007", "pm 0007 3008"}));
}

} // namespace
} // namespace korvex
