// SPDX-License-Identifier: GPL-3.0-or-later
// What program does besides writing, on each family's simulated chip: the
// configuration words last, so that a protected image with EEPROM data
// programs; the erase checked before the first write; the data EEPROM kept
// when asked, and checked; the notes a configuration word draws before it is
// written.
#include "BuiltInAdapters.h"
#include "ChipJobs.h"
#include "ChipLines.h"
#include "ConfigurationNotes.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ParallelPortLines.h"
#include "ProgramOnBench.h"
#include "RunTool.h"
#include "ShortenedSleeps.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::HexText;
using testing::kEndRecord;
using testing::Lines;
using testing::Program;

struct ProtectedCase {
    const char* device;
    uint16_t config; // code and data protection on, from gputils' _CP_ON (or _CP_ALL) & _CPD_ON
    friend void PrintTo(const ProtectedCase& c, std::ostream* os) { *os << c.device; }
};

class ProtectedImage : public ::testing::TestWithParam<ProtectedCase> {};

// Three program words, code and data protection on, four EEPROM bytes: the
// job programs and verifies all of it, says that the chip is now protected,
// and the chip holds exactly the image; a read then sees the protection.
TEST_P(ProtectedImage, ProgramsVerifiesAndLeavesExactlyTheImage) {
    const Device& device = *FindDevice(GetParam().device);
    testing::SimulatedBench bench(device, 1);
    bench.chip.SetWord(0x0100, 0x2800); // old code, which the erase takes
    const jobs::JobResult result =
        Program(bench, HexText({DataRecord(0x0000, {0x3012, 0x2805, 0x0064}),
                                DataRecord(0x400E, {GetParam().config}),
                                DataRecord(0x4200, {0x004B, 0x0058, 0x0055, 0x00AA}), kEndRecord}));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_NE(result.message.find("; the chip is now protected: program memory 0000H-"),
              std::string::npos)
        << result.message;
    EXPECT_NE(result.message.find(" and read as zeros until it is erased"), std::string::npos)
        << result.message;
    char config[32];
    std::snprintf(config, sizeof config, "cfg 2007 %04X", GetParam().config);
    EXPECT_EQ(sim::MemoryDump(bench.chip),
              (Lines{"pm 0000 3012", "pm 0001 2805", "pm 0002 0064", config, "ee 00 4B", "ee 01 58",
                     "ee 02 55", "ee 03 AA"}));
    EXPECT_EQ(testing::FailedCells(bench.chip), Lines{});
    const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
    EXPECT_EQ(read.result.outcome, jobs::Outcome::Protected);
    EXPECT_TRUE(read.protection.program && read.protection.eeprom);
}

INSTANTIATE_TEST_SUITE_P(EachFamily, ProtectedImage,
                         ::testing::Values(ProtectedCase{"PIC16F877", 0x0FCF & 0x3EFF},
                                           ProtectedCase{"PIC16F877A", 0x1FFF & 0x3EFF},
                                           ProtectedCase{"PIC16F84A", 0x000F},
                                           ProtectedCase{"PIC16F628A", 0x1FFF & 0x3EFF},
                                           ProtectedCase{"PIC16F88", 0x1FFF & 0x3EFF},
                                           ProtectedCase{"PIC16F819", 0x1FFF & 0x3EFF},
                                           ProtectedCase{"PIC16F887", 0x3FBF & 0x3F7F}),
                         [](const auto& info) { return std::string(info.param.device); });

// A chip that does not erase (a PIC16F877 taken for a PIC16F877A, whose Chip
// Erase it does not know): the job stops before the first write, names the
// first cell that did not erase, and the old code is still there.
TEST(EraseCheck, AChipThatDoesNotEraseStopsBeforeTheFirstWrite) {
    testing::SimulatedBench bench(WindowDevice());
    for (uint16_t a = 0x0100; a < 0x0140; ++a) {
        bench.chip.SetWord(a, static_cast<uint16_t>(0x2000 + a));
    }
    const jobs::JobResult result = jobs::ProgramChip(
        bench.link, *FindDevice("PIC16F877A"),
        testing::ImageOf(HexText({DataRecord(0x0000, {0x2805}), kEndRecord}), WindowDevice()),
        bench.view);
    EXPECT_EQ(result.outcome, jobs::Outcome::NotBlank);
    EXPECT_EQ(result.message, "the erase did not blank the chip: 0100H reads 2100H, not 3FFFH; "
                              "nothing was written, and the chip holds what the erase left of "
                              "its old contents");
    ASSERT_TRUE(result.firstFailing);
    EXPECT_EQ(*result.firstFailing, 0x0100);
    EXPECT_EQ(bench.chip.Decoded(0x02), 0U) << "no program word loaded";
    EXPECT_EQ(bench.chip.Word(0x0000), 0x3FFF);
    EXPECT_EQ(bench.chip.Word(0x013F), 0x213F);
    EXPECT_EQ(bench.chip.Mode(), sim::TargetMode::Running);
}

class KeepEeprom : public ::testing::Test {
protected:
    KeepEeprom() {
        bench.chip.SetWord(0x0000, 0x2800);
        for (int a = 0; a < bench.chip.EepromBytes(); ++a) {
            bench.chip.SetEepromByte(static_cast<uint8_t>(a), static_cast<uint8_t>(a * 7 + 1));
        }
        before = EepromOf(bench.chip);
    }

    static Lines EepromOf(const sim::SimulatedChip& chip) {
        Lines lines;
        for (const std::string& line : sim::MemoryDump(chip)) {
            if (line.rfind("ee ", 0) == 0) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    jobs::JobResult Run(const std::string& text, jobs::JobView& view) {
        return Run(text, view, bench.link);
    }
    jobs::JobResult Run(const std::string& text, jobs::JobView& view, Link& link) {
        return jobs::ProgramChip(link, WindowDevice(), testing::ImageOf(text, WindowDevice()), view,
                                 {.keepEeprom = true});
    }

    testing::SimulatedBench bench;
    Lines before;
};

// The EEPROM as it was, whatever the file gives for it (with a note), and the
// file's program words written.
TEST_F(KeepEeprom, TheDataEepromStaysAsItWas) {
    const jobs::JobResult result = Run(HexText({DataRecord(0x0000, {0x3012, 0x2805}),
                                                DataRecord(0x4200, {0x0011, 0x0022}), kEndRecord}),
                                       bench.view);
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_EQ(result.message, "programmed 2 words and verified them; the data EEPROM is as it was "
                              "(its 256 bytes read first, written back and verified)");
    EXPECT_EQ(EepromOf(bench.chip), before);
    EXPECT_EQ(bench.chip.Word(0x0001), 0x2805);
    EXPECT_EQ(bench.view.notes,
              (Lines{"the file's 2 data EEPROM bytes are not written: the chip's data EEPROM is "
                     "kept"}));
    // The erase command keeps it too, and checks the rest.
    const jobs::JobResult erased = jobs::EraseKeepingEeprom(bench.link, WindowDevice(), bench.view);
    ASSERT_EQ(erased.outcome, jobs::Outcome::Success) << erased.message;
    EXPECT_EQ(erased.message, "erased the chip and checked that all 8453 cells are blank; "
                              "the data EEPROM is as it was (its 256 bytes read first, written "
                              "back and verified)");
    EXPECT_EQ(EepromOf(bench.chip), before);
    EXPECT_EQ(bench.chip.Word(0x0001), 0x3FFF);
}

// A protected data EEPROM reads as zeros: it cannot be kept, and the chip is
// left as it was.
TEST_F(KeepEeprom, AProtectedEepromCannotBeKeptAndTheChipIsNotChanged) {
    bench.chip.SetWord(0x2007, 0x3EFF); // CPD on
    const jobs::JobResult result =
        Run(HexText({DataRecord(0x0000, {0x3012}), kEndRecord}), bench.view);
    EXPECT_EQ(result.outcome, jobs::Outcome::Protected);
    EXPECT_EQ(result.message, "the data EEPROM is protected and reads as zeros, so it cannot be "
                              "kept: the chip was not changed");
    EXPECT_EQ(bench.chip.Word(0x0000), 0x2800);
    EXPECT_EQ(EepromOf(bench.chip), before);
}

// A byte written back that does not take is a verify error, which says what
// the chip holds: the write-back is checked like any other write.
TEST_F(KeepEeprom, TheBytesWrittenBackAreVerified) {
    testing::ShortenedSleeps sleeps(bench.clock);
    BitBangLink link(bench.lines, sleeps, 0);
    struct CutShortAfterOne : testing::RecordingView {
        explicit CutShortAfterOne(testing::ShortenedSleeps& s) : sleeps(s) {}
        void Progress(std::string_view step, int32_t done, int32_t) override {
            if (step == "Programming" && done == 1) {
                sleeps.sleepUs = 10; // the second byte's write cut short
            }
        }
        testing::ShortenedSleeps& sleeps;
    } view(sleeps);
    const jobs::JobResult result =
        Run(HexText({DataRecord(0x0000, {0x3012}), kEndRecord}), view, link);
    EXPECT_EQ(result.outcome, jobs::Outcome::VerifyFailed);
    ASSERT_TRUE(result.firstFailing);
    EXPECT_EQ(*result.firstFailing, 0x2101);
    EXPECT_NE(result.message.find("; the chip is erased and 2 of 257 words are written; the data "
                                  "EEPROM it held is not all written back"),
              std::string::npos)
        << result.message;
}

struct NotesCase {
    const char* name;
    const char* device;
    std::vector<std::pair<uint16_t, uint16_t>> config; // address, word
    const char* adapter;                               // the lines installed
    Lines says; // one part of each note, in order; no other note
    friend void PrintTo(const NotesCase& c, std::ostream* os) { *os << c.name; }
};

class ConfigurationNotes : public ::testing::TestWithParam<NotesCase> {};

// The notes a file's configuration words draw, on the adapter given (which
// decides whether Vpp can come before Vdd). The job gives them before the
// first write (CliSafetyTest.cpp).
TEST_P(ConfigurationNotes, SayWhatTheWordDoes) {
    const NotesCase& c = GetParam();
    const Device& device = *FindDevice(c.device);
    testing::SimulatedBench bench(device);
    ParallelPortLines lines(FindBuiltInAdapter(c.adapter)->adapter, bench.adapter, 0x378);
    BitBangLink link(lines, bench.clock, 0);
    std::vector<std::string> records = {DataRecord(0x0000, {0x2805})};
    for (const auto& [address, word] : c.config) {
        records.push_back(DataRecord(static_cast<uint16_t>(address * 2), {word}));
    }
    records.push_back(kEndRecord);
    const Lines notes = jobs::ConfigurationNotes(Algorithm(link, device),
                                                 testing::ImageOf(HexText(records), device));
    ASSERT_EQ(notes.size(), c.says.size()) << testing::Joined(notes);
    for (std::size_t i = 0; i < c.says.size(); ++i) {
        EXPECT_NE(notes[i].find(c.says[i]), std::string::npos) << notes[i];
    }
}

const std::string kProtection = "turns protection on: once it is written, program memory 0000H-";
const std::string kLowVoltage = "turns low-voltage programming on";
const std::string kMclrOff = "turns MCLR off with the internal oscillator";

INSTANTIATE_TEST_SUITE_P(
    Words, ConfigurationNotes,
    ::testing::Values(
        NotesCase{"Pic16F877Plain", "PIC16F877", {{0x2007, 0x3F72}}, "korvex", {}},
        // A PIC16F84A's unprotected word: LVP, bit 7, is set.
        NotesCase{
            "Pic16F84aWordOnA16F877", "PIC16F877", {{0x2007, 0x3FF1}}, "korvex", {kLowVoltage}},
        // A PIC16F877's word: bits 7 and 3:0 of the ten CP bits are clear.
        NotesCase{"Pic16F877WordOnA16F84a",
                  "PIC16F84A",
                  {{0x2007, 0x3F72}},
                  "korvex",
                  {kProtection + "03FFH and the data EEPROM are protected",
                   "2007H (3F72H) has code-protection bits that disagree"}},
        NotesCase{"Pic16F877UpperHalf",
                  "PIC16F877",
                  {{0x2007, 0x1F5F}},
                  "korvex",
                  {"turns protection on: once it is written, program memory 1000H-1FFFH is "
                   "protected and reads as zeros until the chip is erased",
                   "protects part of program memory only (1000H-1FFFH)"}},
        NotesCase{"Pic16F877CopiesDisagree",
                  "PIC16F877",
                  {{0x2007, 0x3F42}},
                  "korvex",
                  {kProtection + "1FFFH is protected", "code-protection bits that disagree"}},
        NotesCase{"Pic16F877UnimplementedBit",
                  "PIC16F877",
                  {{0x2007, 0x3B72}},
                  "korvex",
                  {"2007H (3B72H) clears bit 10, which the PIC16F877 does not implement"}},
        // MCLR off, the internal oscillator, LVP off: only where Vdd comes first.
        NotesCase{
            "Pic16F628aMclrOffVddFirst", "PIC16F628A", {{0x2007, 0x3F5C}}, "korvex", {kMclrOff}},
        NotesCase{"Pic16F628aMclrOffVppFirst", "PIC16F628A", {{0x2007, 0x3F5C}}, "tait", {}},
        NotesCase{"Pic16F88MclrOff", "PIC16F88", {{0x2007, 0x3F5C}}, "tait", {kMclrOff}},
        NotesCase{"Pic16F887Word2",
                  "PIC16F887",
                  {{0x2007, 0x2FD4}, {0x2008, 0x06FF}},
                  "korvex",
                  {kMclrOff, "2008H (06FFH) clears bits 11, 12 and 13, which the PIC16F887"}},
        NotesCase{"Pic16F887LowVoltage", "PIC16F887", {{0x2007, 0x3FF2}}, "korvex", {kLowVoltage}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace korvex
