// SPDX-License-Identifier: GPL-3.0-or-later
// The mid-range families beyond the PIC16F87X and 87XA, each on a simulated
// chip of its own sheet, on the chip's clock: the commands a small file puts
// on the wire against each family's programming flow, written out by hand (the
// erase, its check, the data EEPROM, program memory, the configuration words
// last);
// every device programmed whole from a code-protected start, verified and
// erased; the PIC16F88X's calibration word kept; files that do not fit refused.
#include "Algorithm.h"
#include "ChipJobs.h"
#include "ChipLines.h"
#include "Configuration.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ProgramOnBench.h"
#include "WholeImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::DecodedCommands;
using testing::FailedCells;
using testing::HexText;
using testing::Increments;
using testing::Join;
using testing::kEndRecord;
using testing::Lines;
using testing::Program;

// Two program words, the configuration word(s), one data EEPROM byte.
std::string SmallFile(uint16_t config1, std::optional<uint16_t> config2) {
    std::vector<std::string> records = {DataRecord(0x0000, {0x300A, 0x300B}),
                                        DataRecord(0x400E, {config1})};
    if (config2) {
        records.push_back(DataRecord(0x4010, {*config2}));
    }
    records.push_back(DataRecord(0x4200, {0x005A}));
    records.push_back(kEndRecord);
    return HexText(records);
}

struct WireCase {
    const char* device;
    uint16_t config1;
    std::optional<uint16_t> config2;
    std::function<Lines()> expected; // the decoded commands, from the family's flow
    friend void PrintTo(const WireCase& c, std::ostream* os) { *os << c.device; }
};

class FamilyWire : public ::testing::TestWithParam<WireCase> {};

// Each cycle had its time (no cell is left half written), the file's cells are
// in the chip, and the chip decoded the family's sequence.
TEST_P(FamilyWire, TheChipDecodesTheFamilysProgrammingSequence) {
    const WireCase& c = GetParam();
    testing::SimulatedBench bench(*FindDevice(c.device), 1);
    const jobs::JobResult result = Program(bench, SmallFile(c.config1, c.config2));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    Lines dump = {"pm 0000 300A", "pm 0001 300B"};
    char line[32];
    std::snprintf(line, sizeof line, "cfg 2007 %04X", c.config1);
    dump.emplace_back(line);
    if (c.config2) {
        std::snprintf(line, sizeof line, "cfg 2008 %04X", *c.config2);
        dump.emplace_back(line);
    }
    dump.emplace_back("ee 00 5A");
    EXPECT_EQ(sim::MemoryDump(bench.chip), dump);
    EXPECT_EQ(FailedCells(bench.chip), Lines{});
    EXPECT_EQ(DecodedCommands(bench.chip), c.expected());
}

INSTANTIATE_TEST_SUITE_P(
    OnePerFamily, FamilyWire,
    ::testing::Values(
        // DS30262: the code-protect disable procedure at 2007H, then the data
        // EEPROM's bulk erase; each cell then loaded and Begin Erase
        // Programming 08H, read back, the counter on.
        WireCase{"PIC16F84A", 0x3FF1, std::nullopt,
                 [] {
                     return Join(
                         {{"00 3FFF at 0000"},
                          Increments(0x2000, 0x2007),
                          {"01 at 2007", "07 at 2007", "08 at 2007", "01 at 2007", "07 at 2007"},
                          {"03 00FF at 0000", "0B at 0000", "08 at 0000"},
                          testing::CheckReads(*FindDevice("PIC16F84A"), {0, 1, 0x2007, 0x2100}),
                          {"03 005A at 0000", "08 at 0000", "05 at 0000", "06 at 0000"},
                          {"02 300A at 0000", "08 at 0000", "04 at 0000", "06 at 0000",
                           "02 300B at 0001", "08 at 0001", "04 at 0001", "06 at 0001"},
                          {"00 3FFF at 0002"},
                          Increments(0x2000, 0x2007),
                          {"02 3FF1 at 2007", "08 at 2007", "04 at 2007", "06 at 2007"}});
                 }},
        // DS41196: from 2000H the two bulk erases, which time themselves; each
        // cell then loaded and Begin Programming 08H, without an erase.
        WireCase{"PIC16F628A", 0x3F61, std::nullopt,
                 [] {
                     return Join(
                         {{"00 3FFF at 0000", "09 at 2000", "0B at 2000"},
                          testing::CheckReads(*FindDevice("PIC16F628A"), {0, 1, 0x2007, 0x2100}),
                          {"03 005A at 0000", "08 at 0000", "05 at 0000", "06 at 0000"},
                          {"02 300A at 0000", "08 at 0000", "04 at 0000", "06 at 0000",
                           "02 300B at 0001", "08 at 0001", "04 at 0001", "06 at 0001"},
                          {"00 3FFF at 0002"},
                          Increments(0x2000, 0x2007),
                          {"02 3F61 at 2007", "08 at 2007", "04 at 2007", "06 at 2007"}});
                 }},
        // DS39607: Chip Erase 1FH from 2000H; both words into the block's
        // latches, Begin Programming Only 18H, End Programming 17H; the block
        // read back from a new entry; each configuration word on its own.
        WireCase{
            "PIC16F88", 0x3F38, 0x3FFC,
            [] {
                return Join(
                    {{"00 3FFF at 0000", "1F at 2000"},
                     testing::CheckReads(*FindDevice("PIC16F88"), {0, 1, 0x2007, 0x2008, 0x2100}),
                     {"03 005A at 0000", "18 at 0000", "17 at 0000", "05 at 0000", "06 at 0000"},
                     {"02 300A at 0000", "06 at 0000", "02 300B at 0001", "18 at 0001",
                      "17 at 0001"},
                     {"04 at 0000", "06 at 0000", "04 at 0001"},
                     {"00 3FFF at 0001"},
                     Increments(0x2000, 0x2007),
                     {"02 3F38 at 2007", "18 at 2007", "17 at 2007", "04 at 2007", "06 at 2007",
                      "02 3FFC at 2008", "18 at 2008", "17 at 2008", "04 at 2008", "06 at 2008"}});
            }},
        // DS39603: the PIC16F87/88's sequence with one configuration word.
        WireCase{
            "PIC16F819", 0x3F38, std::nullopt,
            [] {
                return Join(
                    {{"00 3FFF at 0000", "1F at 2000"},
                     testing::CheckReads(*FindDevice("PIC16F819"), {0, 1, 0x2007, 0x2100}),
                     {"03 005A at 0000", "18 at 0000", "17 at 0000", "05 at 0000", "06 at 0000"},
                     {"02 300A at 0000", "06 at 0000", "02 300B at 0001", "18 at 0001",
                      "17 at 0001"},
                     {"04 at 0000", "06 at 0000", "04 at 0001"},
                     {"00 3FFF at 0001"},
                     Increments(0x2000, 0x2007),
                     {"02 3F38 at 2007", "18 at 2007", "17 at 2007", "04 at 2007", "06 at 2007"}});
            }},
        // DS41287: the device ID, the configuration word and the calibration
        // word at 2009H read and logged; the calibration word read by the
        // erase, the two bulk erases from 2000H, the calibration word read
        // again (unchanged: not written); the block through its latches with
        // Begin Programming 08H, timed by the chip; each configuration word on
        // its own.
        WireCase{"PIC16F887", 0x20F2, 0x3EFF,
                 [] {
                     const Lines calibration =
                         Join({{"00 3FFF at 0000"}, Increments(0x2000, 0x2009), {"04 at 2009"}});
                     return Join(
                         {{"00 3FFF at 0000"},
                          Increments(0x2000, 0x2006),
                          {"04 at 2006", "06 at 2006", "04 at 2007", "06 at 2007", "06 at 2008",
                           "04 at 2009"},
                          calibration,
                          {"00 3FFF at 0000", "09 at 2000", "0B at 2000"},
                          calibration,
                          testing::CheckReads(*FindDevice("PIC16F887"),
                                              {0, 1, 0x2007, 0x2008, 0x2100}),
                          {"03 005A at 0000", "08 at 0000", "05 at 0000", "06 at 0000"},
                          {"02 300A at 0000", "06 at 0000", "02 300B at 0001", "08 at 0001"},
                          {"04 at 0000", "06 at 0000", "04 at 0001"},
                          {"00 3FFF at 0001"},
                          Increments(0x2000, 0x2007),
                          {"02 20F2 at 2007", "08 at 2007", "04 at 2007", "06 at 2007",
                           "02 3EFF at 2008", "08 at 2008", "04 at 2008", "06 at 2008"}});
                 }}),
    [](const auto& info) { return std::string(info.param.device); });

class NewDevice : public ::testing::TestWithParam<const char*> {};

// From a chip whose code protection is on: the erase clears it, every cell is
// written and reads back, the calibration words stay, and the chip erases
// blank again.
TEST_P(NewDevice, ProgramsVerifiesAndErasesTheWholeChip) {
    const Device& device = *FindDevice(GetParam());
    testing::SimulatedBench bench(device, 0);
    sim::SimulatedChip& chip = bench.chip;
    const uint16_t calibration = chip.Word(0x2009);
    chip.SetWord(0x0010, 0x0000);
    chip.Protect();
    ASSERT_TRUE(ProtectionOf(device, chip.Word(0x2007)).program) << std::hex << chip.Word(0x2007);

    const std::string text = testing::WholeImage(device);
    const jobs::DeviceImage image = testing::ImageOf(text, device);
    const jobs::JobResult programmed = Program(bench, text);
    ASSERT_EQ(programmed.outcome, jobs::Outcome::Success) << programmed.message;
    EXPECT_EQ(programmed.cells, static_cast<int32_t>(image.cells.size()));
    EXPECT_EQ(FailedCells(chip), Lines{});
    for (const auto& [address, value] : image.cells) {
        const uint16_t held = address >= 0x2100
                                  ? chip.EepromByte(static_cast<uint8_t>(address - 0x2100))
                                  : chip.Word(address);
        ASSERT_EQ(held, value) << std::hex << address;
    }
    if (device.calibrationWords > 0) {
        EXPECT_EQ(chip.Word(0x2009), calibration);
        EXPECT_NE(calibration, 0x3FFF);
    }

    const jobs::JobResult verified =
        jobs::VerifyChip(bench.link, device, image, chip.Word(0x2007), bench.view);
    EXPECT_EQ(verified.outcome, jobs::Outcome::Success) << verified.message;

    const jobs::JobResult erased = jobs::EraseWithBlankCheck(bench.link, device, bench.view);
    EXPECT_EQ(erased.outcome, jobs::Outcome::Success) << erased.message;
    EXPECT_EQ(sim::MemoryDump(chip), Lines{});
    EXPECT_EQ(chip.Word(0x2009), calibration);
}

INSTANTIATE_TEST_SUITE_P(EveryOne, NewDevice,
                         ::testing::Values("PIC16F84A", "PIC16F627A", "PIC16F628A", "PIC16F648A",
                                           "PIC16F87", "PIC16F88", "PIC16F818", "PIC16F819",
                                           "PIC16F882", "PIC16F883", "PIC16F884", "PIC16F886",
                                           "PIC16F887"),
                         [](const auto& info) { return std::string(info.param); });

// A bulk erase that took the calibration word too (as a chip of another
// revision might): the erase notices and writes the word back, timed as a
// configuration word, before anything else is written.
TEST(Pic16F88xCalibration, AnEraseThatLostTheWordPutsItBack) {
    testing::SimulatedBench bench(*FindDevice("PIC16F886"), 1);
    sim::SimulatedChip& chip = bench.chip;
    chip.SetWord(0x2007, 0x3FFE); // blank again once the bulk erase has run
    chip.SetWord(0x2009, 0x1A5C);
    bool lost = false;
    chip.SetChangeListener([&chip, &lost] {
        if (!lost && chip.Word(0x2007) == 0x3FFF) {
            lost = true;
            chip.SetWord(0x2009, 0x3FFF);
        }
    });
    Algorithm(bench.link, *FindDevice("PIC16F886")).EraseChip();
    chip.SetChangeListener({});
    ASSERT_TRUE(lost);
    EXPECT_EQ(sim::MemoryDump(chip), Lines{});
    EXPECT_EQ(chip.Word(0x2009), 0x1A5C);
    EXPECT_FALSE(chip.WriteFailed(0x2009));
    const Lines log = DecodedCommands(chip);
    const auto rewrite = std::find(log.begin(), log.end(), "02 1A5C at 2009");
    ASSERT_NE(rewrite, log.end());
    EXPECT_EQ(*std::next(rewrite), "08 at 2009");
}

// Erase, then program a file, then erase again: the factory's word stays.
TEST(Pic16F88xCalibration, TheWordSurvivesEraseAndProgram) {
    for (const char* name : {"PIC16F882", "PIC16F887"}) {
        testing::SimulatedBench bench(*FindDevice(name), 1);
        const Device& device = *FindDevice(name);
        bench.chip.SetWord(0x2009, 0x2C71);
        EXPECT_EQ(jobs::EraseWithBlankCheck(bench.link, device, bench.view).outcome,
                  jobs::Outcome::Success)
            << name;
        EXPECT_EQ(Program(bench, SmallFile(0x3FFE, 0x3FFF)).outcome, jobs::Outcome::Success)
            << name;
        EXPECT_EQ(bench.chip.Word(0x2009), 0x2C71) << name;
        const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
        EXPECT_EQ(read.image.Config(0x2009), 0x2C71) << name;
    }
}

struct FitCase {
    const char* device;
    std::string record; // one data record
    bool fits;
    const char* says; // a part of the refusal
};

// The device's row decides what a file may hold: the second configuration word
// exists on the PIC16F87/88 and 16F88X only, the calibration word is never
// written, and the data EEPROM ends where the device's does.
TEST(DeviceImage, AFileMustFitTheDevicesOwnMemories) {
    const FitCase cases[] = {
        {"PIC16F877", DataRecord(0x4010, {0x3FFF}), false, "2008H) lies outside the PIC16F877's"},
        {"PIC16F84A", DataRecord(0x4010, {0x3FFF}), false, "lies outside"},
        {"PIC16F88", DataRecord(0x4010, {0x3FFC}), true, ""},
        {"PIC16F887", DataRecord(0x4010, {0x3EFF}), true, ""},
        {"PIC16F887", DataRecord(0x4012, {0x2BB4}), false, "is a calibration word"},
        {"PIC16F88", DataRecord(0x4012, {0x2BB4}), false, "lies outside"},
        {"PIC16F84A", DataRecord(0x427E, {0x0042}), true, ""},
        {"PIC16F84A", DataRecord(0x4280, {0x0042}), false, "EEPROM 2100H-213FH"},
        {"PIC16F627A", DataRecord(0x07FE, {0x0042}), true, ""},
        {"PIC16F627A", DataRecord(0x0800, {0x0042}), false, "program 0000H-03FFH"},
        {"PIC16F882", DataRecord(0x4300, {0x0042}), false, "EEPROM 2100H-217FH"},
    };
    for (const FitCase& c : cases) {
        const HexReading reading = ReadIntelHex(HexText({c.record, kEndRecord}));
        ASSERT_TRUE(reading.data);
        const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, *FindDevice(c.device));
        EXPECT_EQ(built.image.has_value(), c.fits) << c.device << " " << c.record;
        if (!c.fits) {
            EXPECT_NE(built.error.Text().find(c.says), std::string::npos)
                << c.device << ": " << built.error.Text();
        }
    }
}

} // namespace
} // namespace korvex
