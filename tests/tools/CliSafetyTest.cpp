// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli with the only copy of a firmware: a simulated chip's file is
// locked for a command's whole length and replaced whole or not at all, faults
// never reach it, and every command first checks that the chip it is about to
// work on answers and is the device it is taken for.
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <sstream>

namespace korvex {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;
const std::string kBlink = kFixtures + "/blink-inhx32.hex";
const std::string kTables = kFixtures + "/tables-inhx32.hex";

class StateFile : public ::testing::Test {
protected:
    StateFile() : state(dir.Path("chip.hex")), chip(" -p sim:" + Quote(state)) {}

    int Cli(const std::string& arguments) {
        return RunTool(kCli + chip + " " + arguments + " >/dev/null 2>&1").exitCode;
    }

    testing::TempDir dir;
    std::string state;
    std::string chip;
};

// Commands that only read a chip never write its file, so they cannot put an
// old copy back over what another command programmed meanwhile; and two
// commands that change the chip take turns.
TEST_F(StateFile, CommandsAtOnceNeverLoseOnesWork) {
    for (int round = 0; round < 5; ++round) {
        ASSERT_EQ(Cli("program " + Quote(kBlink)), 0);
        const std::string same = kCli + chip;
        const auto result =
            RunTool("(" + same + " program " + Quote(kTables) + " >/dev/null 2>&1; echo p$?) & " +
                    "(" + same + " verify " + Quote(kBlink) + " >/dev/null 2>&1; echo v$?) & " +
                    "(" + same + " id >/dev/null 2>&1; echo i$?) & " + "(" + same + " read " +
                    Quote(dir.Path("copy.hex")) + " >/dev/null 2>&1; echo r$?) & wait");
        Lines statuses = result.lines;
        std::sort(statuses.begin(), statuses.end());
        ASSERT_EQ(statuses.size(), 4U);
        EXPECT_EQ(statuses[0], "i0");
        EXPECT_EQ(statuses[1], "p0");
        EXPECT_EQ(statuses[2], "r0");
        EXPECT_EQ(Cli("verify " + Quote(kTables)), 0) << "round " << round;
    }
    // Two programs at once: both done, one after the other; the chip holds one
    // file whole.
    const auto both =
        RunTool("(" + kCli + chip + " program " + Quote(kBlink) + " >/dev/null 2>&1; echo $?) & (" +
                kCli + chip + " program " + Quote(kTables) + " >/dev/null 2>&1; echo $?) & wait");
    EXPECT_EQ(both.lines, (Lines{"0", "0"}));
    EXPECT_TRUE(Cli("verify " + Quote(kBlink)) == 0 || Cli("verify " + Quote(kTables)) == 0);
}

// A command killed at any moment, between writing the new file and renaming it
// over the old one included, leaves a file the next command reads: the chip
// before the command or after it, never a part of it.
TEST_F(StateFile, AKillLeavesTheOldOrTheNewChipWhole) {
    const std::string tables = dir.Write("full.hex", testing::FullChipText());
    ASSERT_EQ(Cli("verify " + Quote(tables)) == 0, false);
    std::mt19937 random(7);
    std::uniform_int_distribution<int> delayUs(0, 250'000);
    for (int round = 0; round < 20; ++round) {
        ASSERT_EQ(Cli("program " + Quote(kBlink)), 0);
        RunTool(kCli + chip + " program " + Quote(tables) + " >/dev/null 2>&1 & sleep 0." +
                std::to_string(1'000'000 + delayUs(random)).substr(1) +
                "; kill -9 $! 2>/dev/null; wait");
        ASSERT_EQ(Cli("id"), 0) << "round " << round << ": the file cannot be read";
        EXPECT_TRUE(Cli("verify " + Quote(kBlink)) == 0 || Cli("verify " + Quote(tables)) == 0)
            << "round " << round;
    }
}

// A disk that takes no more (here a file size limit): the old file stays whole,
// and the command says so.
TEST_F(StateFile, AFullDiskLeavesTheOldFile) {
    ASSERT_EQ(Cli("program " + Quote(kBlink)), 0);
    const std::string before = Slurp(state);
    // The limit lets the messages out, not the full chip's 40 KB.
    const auto full = RunToolWithErrors("trap '' XFSZ; ulimit -f 8; " + kCli + chip + " program " +
                                        Quote(dir.Write("full.hex", testing::FullChipText())));
    EXPECT_EQ(full.exitCode, 2);
    ASSERT_FALSE(full.errLines.empty());
    EXPECT_NE(full.errLines.back().find("cannot save the simulated chip to " + state +
                                        ": File too large (the file keeps the chip as it was "
                                        "before this command)"),
              std::string::npos)
        << full.errLines.back();
    EXPECT_EQ(Slurp(state), before);
}

// A fault is the simulated chip's for one command; a file keeps its device.
TEST_F(StateFile, FaultsNeverPersistAndTheDeviceIsTheFilesOwn) {
    ASSERT_EQ(Cli("--device PIC16F877A program " + Quote(kBlink)), 0);
    const std::string programmed = Slurp(state);
    for (const char* fault : {"protected", "device:0960", "stuck:0004", "slow:3", "absent"}) {
        Cli(std::string("--fault ") + fault + " id");
        Cli(std::string("--fault ") + fault + " verify " + Quote(kBlink));
        EXPECT_EQ(Slurp(state), programmed) << fault;
    }
    const auto other = RunToolWithErrors(kCli + chip + " --device PIC16F873 id");
    EXPECT_EQ(other.exitCode, 2);
    EXPECT_EQ(other.errLines,
              (Lines{"korvex-cli: the simulated chip in " + state +
                     " is a PIC16F877A, not a PIC16F873: use another file for a PIC16F873"}));
    EXPECT_EQ(Slurp(state), programmed);
    // A new file, made by a command that only looked, keeps the chip without its fault.
    const std::string fresh = dir.Path("fresh.hex");
    ASSERT_EQ(RunTool(kCli + " -p sim:" + Quote(fresh) +
                      " --device PIC16F876A --fault protected id >/dev/null")
                  .exitCode,
              0);
    const auto found = RunTool(kCli + " -p sim:" + Quote(fresh) + " id");
    ASSERT_FALSE(found.lines.empty());
    EXPECT_EQ(found.lines[0], "PIC16F876A revision 0 (device ID 0E00H)");
    EXPECT_NE(std::find(found.lines.begin(), found.lines.end(), "  Code protection: off"),
              found.lines.end());
}

// Every command first checks the chip: a forced --device does not turn a
// missing chip into a file of zeros or an erase that never happened.
TEST(CliChipCheck, NothingIsDoneWithoutTheChipItIsMeantFor) {
    testing::TempDir dir;
    const struct {
        const char* fault;
        const char* says;
    } faults[] = {
        {"absent", "nothing answers on the cable"},
        {"unpowered", "the data line stays low even when the PC lets go"},
        {"no-vpp", "the chip does not enter programming mode"},
        {"device:0960", "the chip is a PIC16F873 (device ID 0960H), not a PIC16F877: check the "
                        "chip in the socket, or give --force to treat it as a PIC16F877"},
    };
    for (const auto& f : faults) {
        for (const std::string& command :
             {"read " + Quote(dir.Path("copy.hex")), std::string("erase"), std::string("reset"),
              "program " + Quote(kBlink)}) {
            const auto result = RunToolWithErrors(kCli + " -p sim --device PIC16F877 --fault " +
                                                  f.fault + " " + command);
            EXPECT_EQ(result.exitCode, 1) << f.fault << " " << command;
            ASSERT_EQ(result.errLines.size(), 1U) << f.fault << " " << command;
            EXPECT_NE(result.errLines[0].find(f.says), std::string::npos) << result.errLines[0];
        }
        EXPECT_FALSE(std::ifstream(dir.Path("copy.hex")).good()) << "no file of zeros";
    }
    // --force takes the chip for the device given.
    EXPECT_EQ(RunTool(kCli + " -p sim --device PIC16F877 --fault device:0960 --force erase 2>&1")
                  .exitCode,
              0);
}

TEST(CliChipCheck, EraseSaysTheChipIsBlank) {
    const auto erased = RunToolWithErrors(kCli + " -p sim erase");
    EXPECT_EQ(erased.exitCode, 0);
    EXPECT_EQ(erased.errLines,
              (Lines{"korvex-cli: erased the chip and checked that all 8453 cells are blank"}));
}

} // namespace
} // namespace korvex
