// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli with the only copy of a firmware: a simulated chip's file is
// locked for a command's whole length and replaced whole or not at all, faults
// never reach it, and every command first checks that the chip it is about to
// work on answers and is the device it is taken for; program checks its erase,
// keeps the data EEPROM when asked, and says what a configuration word does
// before it writes it.
#include "HexRecords.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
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

// A PIC16F877 holding old code at 0100H-013FH, taken for a PIC16F877A (whose
// Chip Erase it does not know): program stops before its first write, names
// the first cell that did not erase, and the old code is all still there.
TEST_F(StateFile, ProgramChecksItsEraseBeforeTheFirstWrite) {
    std::vector<uint16_t> old;
    for (uint16_t a = 0; a < 64; ++a) {
        old.push_back(static_cast<uint16_t>(0x2000 + a));
    }
    std::string text;
    for (std::size_t i = 0; i < old.size(); i += 8) {
        text += testing::DataRecord(static_cast<uint16_t>(0x0200 + i * 2),
                                    {old.begin() + static_cast<std::ptrdiff_t>(i),
                                     old.begin() + static_cast<std::ptrdiff_t>(i + 8)}) +
                "\n";
    }
    const std::string oldCode = dir.Write("old.hex", text + ":00000001FF\n");
    ASSERT_EQ(Cli("program " + Quote(oldCode)), 0);
    const std::string one = dir.Write("one.hex", ":020000000A28CC\n:00000001FF\n");
    const auto result =
        RunToolWithErrors(kCli + chip + " --fault device:0E21 program " + Quote(one));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.errLines,
              (Lines{"korvex-cli: the erase did not blank the chip: 0100H reads 2000H, not 3FFFH; "
                     "nothing was written, and the chip holds what the erase left of its old "
                     "contents"}));
    const auto json = nlohmann::json::parse(
        RunTool(kCli + " --json" + chip + " --fault device:0E21 program " + Quote(one))
            .lines.at(0));
    EXPECT_EQ(json["outcome"], "not-blank");
    EXPECT_EQ(json["first_failing_address"], "0100H");
    EXPECT_EQ(Cli("verify " + Quote(oldCode)), 0) << "the old code is all there";
    EXPECT_EQ(Cli("verify " + Quote(one)), 1) << "nothing was written";
}

// --keep-eeprom: program and erase leave the data EEPROM as it was, and say
// so; without it, every program says what became of the data EEPROM. JSON's
// eeprom says the same. A protected data EEPROM cannot be kept: the chip is
// left as it was.
TEST_F(StateFile, KeepEepromLeavesTheDataEepromAsItWas) {
    const std::string eeprom = kFixtures + "/eeprom-inhx32.hex";
    ASSERT_EQ(Cli("program " + Quote(eeprom)), 0);
    const auto kept = RunToolWithErrors(kCli + chip + " --keep-eeprom program " + Quote(kBlink));
    EXPECT_EQ(kept.exitCode, 0);
    EXPECT_EQ(kept.errLines,
              (Lines{"korvex-cli: programmed 23 words and verified them; the data EEPROM is as it "
                     "was (its 256 bytes read first, written back and verified); checksum "
                     "375FH"}));
    const auto eepromOf = [](const std::string& path) {
        std::map<uint32_t, uint16_t> bytes;
        for (const auto& [address, word] : testing::ReferenceWords(path)) {
            if (address >= 0x2100) {
                bytes[address] = static_cast<uint16_t>(word & 0xFF);
            }
        }
        return bytes;
    };
    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(Cli("read " + Quote(copy)), 0);
    EXPECT_EQ(eepromOf(copy), eepromOf(eeprom));
    EXPECT_FALSE(eepromOf(eeprom).empty());
    EXPECT_EQ(Cli("verify " + Quote(kBlink)), 0);

    const auto fate = [this](const std::string& arguments) {
        const auto json = RunTool(kCli + " --json" + chip + " " + arguments);
        return nlohmann::json::parse(json.lines.at(0)).value("eeprom", "");
    };
    EXPECT_EQ(fate("--keep-eeprom erase"), "kept");
    ASSERT_EQ(Cli("read " + Quote(copy)), 0);
    EXPECT_EQ(eepromOf(copy), eepromOf(eeprom));
    EXPECT_EQ(fate("--keep-eeprom program " + Quote(eeprom)), "kept");
    EXPECT_EQ(fate("program " + Quote(eeprom)), "written");
    EXPECT_EQ(fate("program " + Quote(kBlink)), "erased");
    ASSERT_EQ(Cli("read " + Quote(copy)), 0);
    EXPECT_TRUE(eepromOf(copy).empty()) << "erased: a read leaves blank bytes out";
    EXPECT_EQ(fate("erase"), "erased");

    ASSERT_EQ(Cli("program " + Quote(eeprom)), 0);
    const std::string before = Slurp(state);
    const auto refused = RunToolWithErrors(
        kCli + chip + " --fault protected --keep-eeprom program " + Quote(kBlink));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_EQ(refused.errLines,
              (Lines{"korvex-cli: the data EEPROM is protected and reads as zeros, so it cannot "
                     "be kept: the chip was not changed"}));
    EXPECT_EQ(Slurp(state), before);
    const auto usage = RunToolWithErrors(kCli + chip + " --keep-eeprom verify " + Quote(kBlink));
    EXPECT_EQ(usage.exitCode, 2);
    ASSERT_FALSE(usage.errLines.empty());
    EXPECT_EQ(usage.errLines.front(),
              "korvex-cli: --keep-eeprom: only program and erase change the data EEPROM");
}

// A configuration word that bites is said before the first write, on
// standard error and in JSON's notes; the file is programmed all the same.
TEST_F(StateFile, AConfigurationWordThatBitesIsSaidBeforeTheFirstWrite) {
    // A PIC16F84A's unprotected configuration word on a PIC16F877: LVP on.
    const std::string file =
        dir.Write("fw84a.hex", ":020000000A28CC\n:02400E00F13F80\n:00000001FF\n");
    const std::string note = "note: 2007H (3FF1H) turns low-voltage programming on: the PGM pin "
                             "is then no I/O pin, and the chip enters programming mode whenever "
                             "it is high; hold it low in the circuit";
    ASSERT_EQ(RunTool(kCli + chip + " erase").exitCode, 0); // the chip made first
    const auto result = RunToolWithErrors(kCli + chip + " program " + Quote(file));
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.errLines.size(), 2U) << testing::Joined(result.errLines);
    EXPECT_EQ(result.errLines[0], "korvex-cli: " + note);
    EXPECT_EQ(result.errLines[1].rfind("korvex-cli: programmed 2 words", 0), 0U);
    const auto json = nlohmann::json::parse(
        RunTool(kCli + " --json" + chip + " program " + Quote(file) + " 2>/dev/null").lines.at(0));
    EXPECT_EQ(json["outcome"], "success");
    EXPECT_EQ(json["notes"], nlohmann::json::array({note.substr(6)}));
}

} // namespace
} // namespace korvex
