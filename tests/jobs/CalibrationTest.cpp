// SPDX-License-Identifier: GPL-3.0-or-later
// The factory calibration a chip must never lose, on the simulated PIC12F675
// and 16F676 (the OSCCAL word at 03FFH and the band-gap bits of 2007H, both
// taken by the bulk erase) and a PIC16F690 (a calibration word the erase
// spares): kept across program, erase and program; an erased OSCCAL word
// refused, and given back with --osccal; a file's own values written only when
// asked, and compared by verify only then; every value read in the log, which
// must be written before anything is erased.
#include "ChipJobs.h"
#include "ChipLines.h"
#include "ChipSheets.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ProgramOnBench.h"
#include "SimulatedChipState.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

namespace korvex {
namespace {

using jobs::OsccalChoice;
using jobs::Outcome;
using testing::DataRecord;
using testing::HexText;
using testing::kEndRecord;
using Lines = std::vector<std::string>;

constexpr uint16_t kFactoryOsccal = 0x34B8;
constexpr uint16_t kFactoryBandgap = 0x1000; // bits 13:12 01

// A file with its own OSCCAL word (3490H) and band-gap bits (00), as a read of
// another chip or a careless linker script would give.
std::string FileWithItsOwnFactoryValues() {
    return HexText({DataRecord(0x0000, {0x3012, 0x2805}), DataRecord(0x07FE, {0x3490}),
                    DataRecord(0x400E, {0x01B4}), DataRecord(0x4200, {0x0042}), kEndRecord});
}
std::string PlainFile() {
    return HexText(
        {DataRecord(0x0000, {0x3012, 0x2805}), DataRecord(0x400E, {0x3FB4}), kEndRecord});
}

struct Bench : testing::SimulatedBench {
    explicit Bench(const char* device) : testing::SimulatedBench(*FindDevice(device), 1) {
        chip.SetFactoryCalibration(kFactoryOsccal, kFactoryBandgap);
    }
    const Device& device() const { return *FindDevice(chip.Sheet().name); }
    jobs::JobResult Program(const std::string& text, OsccalChoice choice = {}) {
        return jobs::ProgramChip(link, device(), testing::ImageOf(text, device()), view,
                                 {.osccal = choice, .log = &log});
    }
    jobs::JobResult Erase(OsccalChoice choice = {}) {
        return jobs::EraseWithBlankCheck(link, device(), view, {.osccal = choice, .log = &log});
    }
    uint16_t Osccal() const { return chip.Word(static_cast<uint16_t>(device().programWords - 1)); }
    uint16_t Bandgap() const { return chip.Word(0x2007) & 0x3000; }
    Lines LogLines() const {
        Lines lines;
        std::istringstream in(testing::Slurp(logPath));
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
        return lines;
    }

    testing::TempDir dir;
    std::string logPath = dir.Path("state/korvex/calibration.log");
    jobs::CalibrationLog log{logPath};
};

class KeepsItsCalibration : public ::testing::TestWithParam<const char*> {};

// Program, erase, program: the chip's OSCCAL word and band-gap bits are its
// own after each, whatever the file held, and each read is in the log.
TEST_P(KeepsItsCalibration, AcrossProgramEraseAndProgram) {
    Bench bench(GetParam());
    const jobs::JobResult first = bench.Program(FileWithItsOwnFactoryValues());
    ASSERT_EQ(first.outcome, Outcome::Success) << first.message;
    EXPECT_NE(first.message.find("the factory's OSCCAL 34B8H and band-gap bits 01 written back "
                                 "and verified"),
              std::string::npos)
        << first.message;
    EXPECT_EQ(bench.Osccal(), kFactoryOsccal);
    EXPECT_EQ(bench.Bandgap(), kFactoryBandgap);
    EXPECT_EQ(bench.chip.Word(0x2007), 0x11B4 | 0x0E00); // the file's bits, the chip's trim
    EXPECT_EQ(bench.chip.Word(0x0000), 0x3012);
    // The file's values are said to be left out.
    const auto said = [&bench](const std::string& part) {
        for (const std::string& note : bench.view.notes) {
            if (note.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(said("the file's OSCCAL word (03FFH: 3490H) is not written"));
    EXPECT_TRUE(said("the file's band-gap bits (bits 13:12 of 2007H: 00) are not written"));

    const jobs::JobResult erased = bench.Erase();
    ASSERT_EQ(erased.outcome, Outcome::Success) << erased.message;
    EXPECT_EQ(sim::MemoryDump(bench.chip), (Lines{"pm 03FF 34B8", "cfg 2007 1FFF"}));

    const jobs::JobResult again = bench.Program(PlainFile());
    ASSERT_EQ(again.outcome, Outcome::Success) << again.message;
    EXPECT_EQ(bench.Osccal(), kFactoryOsccal);
    EXPECT_EQ(bench.Bandgap(), kFactoryBandgap);

    const Lines log = bench.LogLines();
    ASSERT_EQ(log.size(), 3U);
    for (const std::string& line : log) {
        EXPECT_NE(line.find(std::string(" ") + GetParam() +
                            " id=" + (GetParam()[4] == '2' ? "0FC0H" : "10E0H") +
                            " osccal=34B8H bandgap=01 words=-"),
                  std::string::npos)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(OscillatorCalibrated, KeepsItsCalibration,
                         ::testing::Values("PIC12F675", "PIC16F676"),
                         [](const auto& info) { return std::string(info.param); });

// A chip whose OSCCAL word was erased by a programmer that did not keep it:
// program and erase refuse it, unchanged, naming the value the log has; given
// with --osccal, the value is written and verified.
TEST(AnErasedOsccal, IsRefusedUntilGivenBack) {
    Bench bench("PIC12F675");
    ASSERT_EQ(bench.Program(PlainFile()).outcome, Outcome::Success); // logs 34B8H
    bench.chip.LoseOsccal();
    const Lines before = sim::MemoryDump(bench.chip);
    for (const bool erase : {false, true}) {
        const jobs::JobResult refused = erase ? bench.Erase() : bench.Program(PlainFile());
        EXPECT_EQ(refused.outcome, Outcome::NoCalibration) << erase;
        EXPECT_NE(refused.message.find("the OSCCAL word at 03FFH reads 3FFFH"), std::string::npos)
            << refused.message;
        EXPECT_NE(refused.message.find("nothing was changed"), std::string::npos);
        EXPECT_NE(refused.message.find("--osccal 34XXH"), std::string::npos);
        EXPECT_NE(refused.message.find("which has 34B8H for a PIC12F675"), std::string::npos)
            << refused.message;
        EXPECT_EQ(sim::MemoryDump(bench.chip), before);
    }
    // The erased value read is logged too; the log's last calibration value is
    // still the one quoted.
    EXPECT_NE(bench.LogLines().back().find("osccal=3FFFH bandgap=11"), std::string::npos);

    const jobs::JobResult given = bench.Program(PlainFile(), {OsccalChoice::From::Given, 0x34B8});
    ASSERT_EQ(given.outcome, Outcome::Success) << given.message;
    EXPECT_EQ(bench.Osccal(), 0x34B8);
    EXPECT_EQ(bench.chip.Word(0x0000), 0x3012);
    const jobs::JobResult erased = bench.Erase({OsccalChoice::From::Given, 0x34C0});
    ASSERT_EQ(erased.outcome, Outcome::Success) << erased.message;
    EXPECT_EQ(bench.Osccal(), 0x34C0);
}

// Code protection hides the OSCCAL word as it hides the rest: the refusal says so.
TEST(AnErasedOsccal, AProtectedChipSaysWhyItCannotBeRead) {
    Bench bench("PIC16F676");
    bench.chip.Protect();
    const jobs::JobResult refused = bench.Program(PlainFile());
    EXPECT_EQ(refused.outcome, Outcome::NoCalibration);
    EXPECT_NE(refused.message.find("the chip is code protected, so the OSCCAL word at 03FFH reads "
                                   "0000H"),
              std::string::npos)
        << refused.message;
}

// --osccal file takes the file's values, and verify compares them only then.
TEST(TheFilesOwnValues, AreWrittenAndComparedOnlyWhenAskedFor) {
    Bench bench("PIC12F675");
    const std::string text = FileWithItsOwnFactoryValues();
    ASSERT_EQ(bench.Program(text).outcome, Outcome::Success);
    const jobs::DeviceImage image = testing::ImageOf(text, bench.device());
    bench.view.notes.clear();
    const jobs::JobResult ignoring =
        jobs::VerifyChip(bench.link, bench.device(), image, bench.chip.Word(0x2007), bench.view);
    EXPECT_EQ(ignoring.outcome, Outcome::Success) << ignoring.message;
    EXPECT_EQ(bench.view.notes.size(), 2U); // the OSCCAL word, the band-gap bits
    const jobs::JobResult comparing =
        jobs::VerifyChip(bench.link, bench.device(), image, bench.chip.Word(0x2007), bench.view,
                         {OsccalChoice::From::File, 0});
    EXPECT_EQ(comparing.outcome, Outcome::Differences);
    ASSERT_EQ(comparing.differences.size(), 2U);
    EXPECT_EQ(comparing.differences[0].address, 0x03FF);
    EXPECT_EQ(comparing.differences[1].address, 0x2007);

    const jobs::JobResult fromFile = bench.Program(text, {OsccalChoice::From::File, 0});
    ASSERT_EQ(fromFile.outcome, Outcome::Success) << fromFile.message;
    EXPECT_EQ(bench.Osccal(), 0x3490);
    EXPECT_EQ(bench.Bandgap(), 0x0000);
}

// A log that cannot be written stops the job before the erase, the chip as it was.
TEST(TheCalibrationLog, ThatCannotBeWrittenStopsBeforeTheErase) {
    Bench bench("PIC12F675");
    const std::string blocker = bench.dir.Write("state", "a file where the folder would be");
    const Lines before = sim::MemoryDump(bench.chip);
    const jobs::JobResult stopped = bench.Program(PlainFile());
    EXPECT_EQ(stopped.outcome, Outcome::FileError);
    EXPECT_EQ(jobs::ExitStatusOf(stopped.outcome), 2);
    EXPECT_NE(stopped.message.find("cannot be logged"), std::string::npos) << stopped.message;
    EXPECT_NE(stopped.message.find("the chip was not changed"), std::string::npos);
    EXPECT_EQ(sim::MemoryDump(bench.chip), before);
    EXPECT_EQ(bench.Erase().outcome, Outcome::FileError);
    EXPECT_EQ(sim::MemoryDump(bench.chip), before);
}

// id and read log what they read; id shows it with the last logged before.
TEST(TheCalibrationLog, HoldsWhatIdAndReadFound) {
    Bench bench("PIC16F690");
    bench.chip.SetWord(0x2008, 0x1ABC);
    const jobs::ReadResult read =
        jobs::ReadWholeChip(bench.link, bench.device(), bench.view, &bench.log);
    ASSERT_EQ(read.result.outcome, Outcome::Success);
    const jobs::Identity identity = jobs::ReadIdentity(bench.link, bench.device());
    const jobs::Identification id = jobs::IdentifyChip(bench.link, identity, nullptr, &bench.log);
    ASSERT_TRUE(id.result.Succeeded()) << id.result.message;
    ASSERT_TRUE(id.lastLogged);
    EXPECT_EQ(id.lastLogged->values.words, std::vector<uint16_t>{0x1ABC});
    const Lines log = bench.LogLines();
    ASSERT_EQ(log.size(), 2U);
    EXPECT_NE(log[0].find(" PIC16F690 id=1400H osccal=- bandgap=- words=2008H:1ABCH"),
              std::string::npos)
        << log[0];
    EXPECT_EQ(log[1].substr(20), log[0].substr(20));

    // A simulated chip's lines are apart from a real chip's.
    const jobs::CalibrationLog real(bench.logPath, false);
    const jobs::CalibrationLog simulated(bench.logPath, true);
    ASSERT_EQ(simulated.Append(bench.device(), id.factory), "");
    EXPECT_TRUE(real.LastFor(bench.device()));
    EXPECT_EQ(bench.LogLines().back().substr(bench.LogLines().back().size() - 10), " simulated");
    std::filesystem::remove(bench.logPath);
    ASSERT_EQ(simulated.Append(bench.device(), id.factory), "");
    EXPECT_FALSE(real.LastFor(bench.device()));
    EXPECT_TRUE(simulated.LastFor(bench.device()));
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// A simulated chip's file leaves out its blank cells: a chip restored from it
// holds its factory cells as the file has them, erased where the file has none,
// never a new chip's values.
TEST(SimulatedChipState, FactoryCellsTheFileLeavesOutAreErased) {
    sim::SimulatedChip chip(*sim::FindSheet("PIC12F675"));
    ASSERT_EQ(chip.Word(0x03FF), 0x3480);
    tools::Restore(chip, ChipState{});
    EXPECT_EQ(chip.Word(0x03FF), 0x3FFF);
    EXPECT_EQ(chip.Word(0x2007), 0x3FFF);
    ChipState state;
    state.words[0x03FF] = 0x34C4;
    state.words[0x2007] = 0x11FF;
    tools::Restore(chip, state);
    EXPECT_EQ(chip.Word(0x03FF), 0x34C4);
    EXPECT_EQ(chip.Word(0x2007), 0x1FFF);

    sim::SimulatedChip calibrated(*sim::FindSheet("PIC16F785"));
    ASSERT_NE(calibrated.Word(0x2008), 0x3FFF);
    state.words = {{0x2009, 0x1234}};
    tools::Restore(calibrated, state);
    EXPECT_EQ(calibrated.Word(0x2008), 0x3FFF);
    EXPECT_EQ(calibrated.Word(0x2009), 0x1234);
}

} // namespace
} // namespace korvex
