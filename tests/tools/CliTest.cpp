// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli as a script uses it: on the simulated chip, whose memories live in
// a HEX file between commands.
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "ReferenceHex.h"
#include "ReplayedWire.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace korvex {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kTrace = KORVEX_TRACE_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

class RealFileRoundTrip : public ::testing::TestWithParam<const char*> {
protected:
    std::string Fixture() const { return kFixtures + "/" + GetParam() + ".hex"; }
    testing::TempDir dir;
};

// The fixture's words as a read file shows them: EEPROM bytes in the low byte
// of their word, as gpasm writes them.
std::map<uint32_t, uint16_t> Cells(const std::string& path) {
    auto words = testing::ReferenceWords(path);
    for (auto& [address, word] : words) {
        word = static_cast<uint16_t>(address >= 0x2100 ? word & 0xFF : word & 0x3FFF);
    }
    return words;
}

TEST_P(RealFileRoundTrip, ProgramThenReadGivesTheFileAndProgramsTheSameChip) {
    const std::string chip = Quote(dir.Path("chip.hex"));
    const auto programmed =
        RunToolWithErrors(kCli + " -p sim:" + chip + " program " + Quote(Fixture()));
    ASSERT_EQ(programmed.exitCode, 0);
    EXPECT_TRUE(programmed.lines.empty()) << "data goes to standard output, messages do not";
    const auto cells = Cells(Fixture());
    // The file's checksum, without a chip: program, read and verify show the same.
    const auto summed = RunTool(kCli + " --device PIC16F877 checksum " + Quote(Fixture()));
    ASSERT_EQ(summed.exitCode, 0);
    ASSERT_EQ(summed.lines.size(), 1U);
    const std::string checksum = "; checksum " + summed.lines[0];
    const bool eeprom = cells.lower_bound(0x2100) != cells.end();
    // The chip's file did not exist: said, so that a mistyped name is noticed.
    EXPECT_EQ(programmed.errLines,
              (Lines{"korvex-cli: note: the simulated chip's file " + dir.Path("chip.hex") +
                         " does not exist: it is made, holding a new blank PIC16F877",
                     "korvex-cli: programmed " + std::to_string(cells.size()) +
                         " words and verified them; the data EEPROM was erased" +
                         (eeprom ? " and written from the file" : "") + checksum}));

    const std::string copy = dir.Path("copy.hex");
    const auto read = RunToolWithErrors(kCli + " -p sim:" + chip + " read " + Quote(copy));
    ASSERT_EQ(read.exitCode, 0);
    ASSERT_EQ(read.errLines.size(), 1U);
    EXPECT_TRUE(read.errLines[0].ends_with(checksum)) << read.errLines[0];
    EXPECT_EQ(Cells(copy), Cells(Fixture()));

    // The read file programmed into a fresh chip leaves it identical.
    const std::string again = Quote(dir.Path("again.hex"));
    ASSERT_EQ(RunTool(kCli + " -q -p sim:" + again + " program " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(Slurp(dir.Path("again.hex")), Slurp(dir.Path("chip.hex")));
    const std::string copy2 = dir.Path("copy2.hex");
    ASSERT_EQ(RunTool(kCli + " -p sim:" + again + " read " + Quote(copy2)).exitCode, 0);
    EXPECT_EQ(Slurp(copy2), Slurp(copy));

    const auto verified =
        RunToolWithErrors(kCli + " -p sim:" + chip + " verify " + Quote(Fixture()));
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_TRUE(verified.lines.empty());
    EXPECT_EQ(verified.errLines,
              (Lines{"korvex-cli: verified " + std::to_string(Cells(Fixture()).size()) + " words" +
                     checksum}));
}

INSTANTIATE_TEST_SUITE_P(Gpasm, RealFileRoundTrip,
                         ::testing::Values("blink-inhx8m", "blink-inhx32", "tables-inhx8m",
                                           "tables-inhx32", "eeprom-inhx8m", "eeprom-inhx32"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

TEST(Cli, ReadWritesTheFileAsGpasmDoes) {
    testing::TempDir dir;
    const std::string fixture = kFixtures + "/eeprom-inhx32.hex";
    const std::string chip = Quote(dir.Path("chip.hex"));
    ASSERT_EQ(RunTool(kCli + " -p sim:" + chip + " program " + Quote(fixture)).exitCode, 0);
    ASSERT_EQ(RunTool(kCli + " -p sim:" + chip + " read " + Quote(dir.Path("copy.hex"))).exitCode,
              0);
    EXPECT_EQ(Slurp(dir.Path("copy.hex")), Slurp(fixture));
}

TEST(Cli, VerifyListsEachDifferenceWithItsAddress) {
    testing::TempDir dir;
    const std::string fixture = kFixtures + "/eeprom-inhx32.hex";
    const std::string state = dir.Path("chip.hex");
    ASSERT_EQ(RunTool(kCli + " -p sim:" + Quote(state) + " program " + Quote(fixture)).exitCode, 0);
    // One program word and one EEPROM byte of the chip changed behind its back.
    std::string text = Slurp(state);
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace(":020000001028C6", ":020000001128C5");               // 0000H: 2810 -> 2811
    replace(":104200004B004F00", ":104200004B004E00");           // EEPROM 01H: 4F -> 4E
    replace("5600450058000000A5002A", "5600450058000000A5002B"); // its checksum
    std::ofstream(state, std::ios::binary | std::ios::trunc) << text;
    const auto result =
        RunToolWithErrors(kCli + " -p sim:" + Quote(state) + " verify " + Quote(fixture));
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.lines, (Lines{"0000H  file 2810  chip 2811", "2101H  file 004F  chip 004E"}));
    EXPECT_EQ(result.errLines, (Lines{"korvex-cli: 2 differences"}));
    // Of many differences, the first 20 are listed.
    const auto erased = dir.Path("erased.hex");
    ASSERT_EQ(RunTool(kCli + " -p sim:" + Quote(erased) + " erase").exitCode, 0);
    const auto many = RunToolWithErrors(kCli + " -p sim:" + Quote(erased) + " verify " +
                                        Quote(kFixtures + "/tables-inhx32.hex"));
    EXPECT_EQ(many.exitCode, 1);
    EXPECT_EQ(many.lines.size(), 20U);
    EXPECT_EQ(many.lines.front(), "0000H  file 018A  chip 3FFF");
    EXPECT_EQ(
        many.errLines,
        (Lines{"korvex-cli: " +
               std::to_string(testing::ReferenceWords(kFixtures + "/tables-inhx32.hex").size()) +
               " differences"}));
    const auto json = nlohmann::json::parse(
        RunTool(kCli + " --json -p sim:" + Quote(state) + " verify " + Quote(fixture)).lines.at(0));
    EXPECT_EQ(json["outcome"], "differences");
    EXPECT_EQ(json["first_failing_address"], "0000H");
    EXPECT_EQ(json["differences"], 2);
}

// korvex-cli's program writes the words the window's Program writes, each
// memory in the window's order, and leaves the chip holding the same: the
// chips behind both traces (korvex-trace's for the window) replayed. Its own
// order differs where it must: the data EEPROM first, the configuration word
// last, so that a protected image still verifies; and before the first write
// it checks the erase (reads only). Before the erase korvex-cli only reads (the
// cable check and the device ID), whether the device is given or found. A
// blank word korvex-cli reads back but does not write; a bad file it refuses
// untouched, where the window starts to program.
Lines WireOf(const std::string& trace) {
    Lines wire;
    for (const std::string& line : testing::SplitLines(trace)) {
        for (const char* kind : {"out ", "in ", "spin ", "sleep "}) {
            if (line.rfind(kind, 0) == 0) {
                wire.push_back(line);
            }
        }
    }
    return wire;
}

Lines WindowWire(const std::string& arguments) {
    std::string text;
    for (const auto& l : RunTool(kTrace + " " + arguments).lines) {
        text += l + "\n";
    }
    return WireOf(text);
}

TEST(Cli, ProgramWritesTheWindowsWordsInEachMemorysOrder) {
    testing::TempDir dir;
    const std::string fixture = Quote(kFixtures + "/eeprom-inhx8m.hex");
    for (const char* delay : {"0", "1", "3"}) {
        const testing::ReplayedWire window = testing::ReplayWire(
            WindowWire(std::string("--delay ") + delay + " program " + fixture));
        ASSERT_EQ(window.writes.size(), Cells(kFixtures + "/eeprom-inhx8m.hex").size());
        for (const char* device : {" --device PIC16F877", ""}) {
            const std::string wire = dir.Path(std::string("wire") + delay);
            ASSERT_EQ(RunTool(kCli + " -q -p sim" + device + " -d " + delay + " --trace " +
                              Quote(wire) + " program " + fixture)
                          .exitCode,
                      0);
            const testing::ReplayedWire cli = testing::ReplayWire(WireOf(Slurp(wire)));
            EXPECT_EQ(cli.memory, window.memory) << "Delay " << delay << device;
            for (const char* region : {"pm", "ee", "cfg"}) {
                EXPECT_EQ(WritesTo(cli, region), WritesTo(window, region))
                    << region << ", Delay " << delay << device;
            }
            const Lines order = {cli.writes.front().substr(0, 3), cli.writes.back().substr(0, 3)};
            EXPECT_EQ(order, (Lines{"ee ", "cfg"})) << "Delay " << delay << device;
            // Each word waits the longest programming time, 4 ms; the window waits 2 ms.
            const std::string trace = Slurp(wire);
            EXPECT_NE(trace.find("\nsleep 4\n"), std::string::npos);
            EXPECT_EQ(trace.find("\nsleep 2\n"), std::string::npos);
        }
    }
    // A blank word: korvex-cli reads it back but does not write it.
    const std::string blank = dir.Write("blank.hex", ":04000000FF3F0A3084\r\n:00000001FF\r\n");
    const std::string cliWire = dir.Path("blank-cli");
    ASSERT_EQ(RunTool(kCli + " -q -p sim --device PIC16F877 --trace " + Quote(cliWire) +
                      " program " + Quote(blank))
                  .exitCode,
              0);
    EXPECT_EQ(testing::ReplayWire(WindowWire("program " + Quote(blank))).writes,
              (Lines{"pm 0000 3FFF", "pm 0001 300A"}));
    EXPECT_EQ(testing::ReplayWire(WireOf(Slurp(cliWire))).writes, (Lines{"pm 0001 300A"}));
    // A bad checksum: the window erases and programs; korvex-cli sends nothing.
    const std::string bad = dir.Write("bad.hex", ":040000000A300B3088\r\n:00000001FF\r\n");
    const std::string badWire = dir.Path("bad-cli");
    EXPECT_EQ(RunTool(kCli + " -q -p sim --trace " + Quote(badWire) + " program " + Quote(bad) +
                      " 2>/dev/null")
                  .exitCode,
              2);
    EXPECT_EQ(Slurp(badWire), "");
    EXPECT_GT(RunTool(kTrace + " program " + Quote(bad)).lines.size(), 500U);
}

struct ExitCase {
    const char* name;
    std::string arguments; // {F} stands for a file with `content`, {D} for the test's folder
    std::string content;
    int exitCode;
    std::string outcome; // in --json; empty where no JSON is printed
};

class CliExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(CliExit, StatusTellsWhatHappened) {
    testing::TempDir dir;
    std::string arguments = GetParam().arguments;
    for (std::size_t at; (at = arguments.find("{F}")) != std::string::npos;) {
        arguments.replace(at, 3, Quote(dir.Write("in.hex", GetParam().content)));
    }
    for (std::size_t at; (at = arguments.find("{D}")) != std::string::npos;) {
        arguments.replace(at, 3, dir.Path(""));
    }
    const auto plain = RunToolWithErrors(kCli + " " + arguments);
    EXPECT_EQ(plain.exitCode, GetParam().exitCode) << arguments;
    if (plain.exitCode != 0) {
        EXPECT_FALSE(plain.errLines.empty()) << "a failure says why on standard error";
    }
    if (!GetParam().outcome.empty()) {
        const auto json = RunTool(kCli + " --json " + arguments + " 2>/dev/null");
        EXPECT_EQ(json.exitCode, GetParam().exitCode);
        ASSERT_EQ(json.lines.size(), 1U);
        EXPECT_EQ(nlohmann::json::parse(json.lines[0])["outcome"], GetParam().outcome);
    }
}

const std::string kTwoWords = ":040000000A300B3087\r\n:00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Endings, CliExit,
    ::testing::Values(
        ExitCase{"Programmed", "-p sim program {F}", kTwoWords, 0, "success"},
        ExitCase{"Erased", "-p sim erase", "", 0, "success"},
        ExitCase{"Reset", "-p sim reset", "", 0, "success"},
        ExitCase{"Identified", "-p sim id", "", 0, "success"},
        ExitCase{"Diagnosed", "-p sim --fault no-vpp doctor", "", 1, "diagnosed"},
        // A worn cell does not take the word.
        ExitCase{"VerifyError", "-p sim --fault stuck:0000 program {F}", kTwoWords, 1,
                 "verify-error"},
        ExitCase{"Differences", "-p sim verify {F}", kTwoWords, 1, "differences"},
        ExitCase{"NoChipToErase", "-p sim --fault absent erase", "", 1, "no-chip"},
        ExitCase{"NoChipToReset", "-p sim --fault unpowered reset", "", 1, "no-chip"},
        ExitCase{"UnknownDevice", "-p sim --fault device:1234 id", "", 1, "unknown-device"},
        // The simulated PIC16F873 answers with a PIC16F877's ID.
        ExitCase{"WrongDevice", "-p sim --device PIC16F873 --fault device:09A0 id", "", 1,
                 "wrong-device"},
        ExitCase{"WrongDeviceForced", "-p sim --device PIC16F873 --fault device:09A0 --force erase",
                 "", 0, "success"},
        ExitCase{"ProtectedRead", "-p sim --fault protected read {D}copy.hex", "", 1, "protected"},
        ExitCase{"ProtectedVerify", "-p sim --fault protected verify {F}", kTwoWords, 1,
                 "protected"},
        ExitCase{"ChecksumError", "-p sim program {F}", ":040000000A300B3088\r\n:00000001FF\r\n", 2,
                 "bad-file"},
        ExitCase{"NotIntelHex", "-p sim program {F}", "hello\r\n", 2, "bad-file"},
        ExitCase{"NoEndRecord", "-p sim program {F}", ":040000000A300B3087\r\n", 2, "bad-file"},
        ExitCase{"VerifyOfABadFile", "-p sim verify {F}", "hello\r\n", 2, "bad-file"},
        ExitCase{"VerifyOfAnEmptyFile", "-p sim verify {F}", "", 2, "bad-file"},
        ExitCase{"MissingFile", "-p sim program {D}missing.hex", "", 2, "file-error"},
        ExitCase{"UnwritableReadFile", "-p sim read {D}no/such/folder.hex", "", 2, "file-error"},
        ExitCase{"UnwritableTrace", "-p sim --trace /dev/full erase", "", 2, "file-error"},
        ExitCase{"BadOption", "--bogus -p sim erase", "", 2, "usage-error"},
        ExitCase{"BadDelay", "-d 101 -p sim erase", "", 2, "usage-error"},
        ExitCase{"HexDelay", "-d 0x50 -p sim erase", "", 2, "usage-error"},
        ExitCase{"NoCommand", "-p sim", "", 2, "usage-error"},
        ExitCase{"UnknownCommand", "-p sim frobnicate", "", 2, "usage-error"},
        ExitCase{"MissingFileArgument", "-p sim program", "", 2, "usage-error"},
        ExitCase{"UnknownPort", "-p lpt9 erase", "", 2, "usage-error"},
        ExitCase{"BadStateFile", "-p sim:{F} erase", "hello", 2, "file-error"},
        ExitCase{"PortRefused", "-p /dev/parport97 erase", "", 3, "port-refused"},
        ExitCase{"PortRefusedForProgram", "-p /dev/parport97 program {F}", kTwoWords, 3,
                 "port-refused"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cli, ProgressLineOnlyOnATerminal) {
    const std::string fixture = kFixtures + "/tables-inhx32.hex";
    const auto [drawn, status] =
        testing::RunWithTerminalStderr({kCli, "-p", "sim", "program", fixture});
    EXPECT_EQ(status, 0);
    EXPECT_NE(drawn.find("\rProgramming ["), std::string::npos) << drawn;
    EXPECT_NE(drawn.find("100%"), std::string::npos) << drawn;
    EXPECT_NE(drawn.find(" words"), std::string::npos);

    const auto [quiet, quietStatus] =
        testing::RunWithTerminalStderr({kCli, "-q", "-p", "sim", "program", fixture});
    EXPECT_EQ(quietStatus, 0);
    EXPECT_EQ(quiet, "");

    const auto piped = RunToolWithErrors(kCli + " -p sim program " + Quote(fixture));
    EXPECT_EQ(piped.exitCode, 0);
    ASSERT_EQ(piped.errLines.size(), 1U) << "the outcome, and no progress line";
    EXPECT_EQ(piped.errLines[0].find('\r'), std::string::npos);
}

TEST(Cli, IdNamesTheDeviceAndSpellsOutTheConfigurationWord) {
    testing::TempDir dir;
    const std::string chip = Quote(dir.Path("chip.hex"));
    ASSERT_EQ(
        RunTool(kCli + " -p sim:" + chip + " program " + Quote(kFixtures + "/blink-inhx32.hex"))
            .exitCode,
        0);
    const auto id = RunTool(kCli + " -p sim:" + chip + " id");
    EXPECT_EQ(id.exitCode, 0);
    ASSERT_GE(id.lines.size(), 3U);
    EXPECT_EQ(id.lines[0], "PIC16F877 revision 0 (device ID 09A0H)");
    EXPECT_EQ(id.lines[1], "Configuration word 3F72H");
    EXPECT_NE(std::find(id.lines.begin(), id.lines.end(), "  Oscillator: HS"), id.lines.end());
    EXPECT_NE(std::find(id.lines.begin(), id.lines.end(), "  Code protection: off"),
              id.lines.end());
}

TEST(Cli, HelpListsCommandsPortsAndExitStatus) {
    const auto help = RunTool(kCli + " --help");
    EXPECT_EQ(help.exitCode, 0);
    std::string text;
    for (const std::string& line : help.lines) {
        text += line + "\n";
    }
    for (const char* part : {"program",
                             "verify",
                             "read",
                             "erase",
                             "reset",
                             "id",
                             "doctor",
                             "--port",
                             "--delay",
                             "--device",
                             "--force",
                             "--quiet",
                             "--json",
                             "lpt2",
                             "/dev/parport",
                             "sim[:FILE]",
                             "PIC16F877A",
                             "Exit status",
                             "3  the port (a parallel port, a GPIO chip, an FTDI chip or a "
                             "serial port)",
                             "ftdi[:SERIAL[:CHANNEL]]",
                             "serial:DEVICE",
                             "130"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    const auto version = RunTool(kCli + " --version");
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.lines.at(0).rfind("korvex-cli ", 0), 0U);
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// What the doctor says of each fault: the line that names the cause, and the
// exit status.
struct DoctorCase {
    const char* fault; // none when empty
    std::string verdict;
    int exitCode;
};

class Doctor : public ::testing::TestWithParam<DoctorCase> {};

TEST_P(Doctor, NamesTheCauseInOneLine) {
    const std::string fault = GetParam().fault;
    const auto result =
        RunTool(kCli + " -p sim " + (fault.empty() ? "" : "--fault " + fault) + " doctor");
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.front(), "[ ok ] port: the port at 378H can be used");
    EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), GetParam().verdict),
              result.lines.end())
        << GetParam().verdict;
    // Nothing is written to the chip.
    EXPECT_EQ(std::count_if(result.lines.begin(), result.lines.end(),
                            [](const std::string& l) { return l.rfind("[fail]", 0) == 0; }) > 0,
              GetParam().exitCode != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, Doctor,
    ::testing::Values(
        DoctorCase{"", "[ ok ] timing: the smallest reliable Delay is 0; use Delay 1", 0},
        DoctorCase{"absent",
                   "[fail] cable: nothing answers on the cable: the data line stays high even "
                   "while the PC pulls it low. Check that the adapter is plugged into this port "
                   "and that its cable reaches the target.",
                   1},
        DoctorCase{"unpowered",
                   "[fail] cable: the data line stays low even when the PC lets go: the target "
                   "or the adapter has no supply, or the line is shorted. Check the target's "
                   "supply and look for a short of the data line (RB7) to ground.",
                   1},
        DoctorCase{"no-vpp",
                   "[fail] chip: the adapter is there (the data line follows the PC), but no "
                   "chip answers at any Delay: the chip does not enter programming mode. Check "
                   "the programming voltage (about 13 V) at MCLR and the target's supply.",
                   1},
        DoctorCase{"slow:3",
                   "[fail] timing: the smallest reliable Delay is 3; use Delay 6 (korvex-cli "
                   "--delay 6, or Delay 6 in the window's Options): this PC is too fast for the "
                   "chip at Delay 1.",
                   1},
        DoctorCase{"slow:1", "[ ok ] timing: the smallest reliable Delay is 1; use Delay 2", 0},
        // Only a write shows a worn cell: the doctor writes nothing.
        DoctorCase{"stuck:0004", "[ ok ] device: PIC16F877 revision 0 (device ID 09A0H)", 0},
        DoctorCase{"protected",
                   "[note] protection: program memory 0000H-1FFFH and the data EEPROM are "
                   "protected (configuration word 0ECFH); Program erases the chip first",
                   0},
        DoctorCase{"device:0E21",
                   "[ ok ] device: PIC16F877A revision 1 (device ID 0E21H); korvex-cli programs "
                   "it, and the window with Tools > Device",
                   0},
        DoctorCase{"device:1234",
                   "[fail] device: unknown device (device ID 1234H): it is none of the " +
                       std::to_string(std::size(kDevices)) + " devices Korvex programs.",
                   1}),
    [](const auto& info) {
        std::string name = *info.param.fault ? info.param.fault : "none";
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name;
    });

TEST(Cli, DoctorOnARefusedPort) {
    const auto result = RunTool(kCli + " -p /dev/parport97 doctor");
    EXPECT_EQ(result.exitCode, 3);
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(
        result.lines.front().rfind("[fail] port: Cannot use the parallel port /dev/parport97", 0),
        0U);
}

// A chip slower than the PC fails at Delay 0 and programs at the Delay
// --delay auto picks, which is at least the one it needs.
TEST(Cli, DelayAutoFindsTheDelayASlowChipNeeds) {
    const std::string fixture = Quote(kFixtures + "/tables-inhx32.hex");
    for (int needs : {1, 2, 5, 9}) {
        const std::string slow = " -p sim --fault slow:" + std::to_string(needs);
        EXPECT_EQ(RunTool(kCli + slow + " -q -d 0 program " + fixture + " 2>/dev/null").exitCode, 1)
            << needs;
        const auto result = RunToolWithErrors(kCli + slow + " --delay auto program " + fixture);
        EXPECT_EQ(result.exitCode, 0) << needs;
        ASSERT_EQ(result.errLines.size(), 2U);
        EXPECT_EQ(result.errLines[0], "korvex-cli: Delay " + std::to_string(2 * needs) +
                                          " (smallest reliable " + std::to_string(needs) + ")");
        const auto json = nlohmann::json::parse(
            RunTool(kCli + slow + " --json --delay auto program " + fixture).lines.at(0));
        EXPECT_GE(json["delay"].get<int>(), needs);
        EXPECT_EQ(json["smallest_reliable_delay"], needs);
        EXPECT_EQ(json["outcome"], "success");
    }
    // Where no Delay reads the chip, the command stops with the doctor's verdict.
    const auto silent = RunToolWithErrors(kCli + " -p sim --fault no-vpp --delay auto id");
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(silent.lines.empty());
    ASSERT_FALSE(silent.errLines.empty());
    EXPECT_NE(silent.errLines.back().find("programming voltage"), std::string::npos);
}

TEST(Cli, WornCellStopsProgramAndShowsInVerify) {
    testing::TempDir dir;
    const std::string fixture = Quote(kFixtures + "/tables-inhx32.hex");
    const std::string chip = " -p sim:" + Quote(dir.Path("chip.hex")) + " --fault stuck:0001";
    ASSERT_EQ(RunTool(kCli + " -q -p sim:" + Quote(dir.Path("chip.hex")) + " erase").exitCode, 0);
    const auto programmed = RunToolWithErrors(kCli + chip + " program " + fixture);
    EXPECT_EQ(programmed.exitCode, 1);
    // Timing is not the cause: no advice about the Delay. The message says what
    // the chip holds: the cell before it, and the failed one.
    EXPECT_EQ(programmed.errLines,
              (Lines{"korvex-cli: verify failed at 0001H: wrote 2900H, read 3FFFH; the chip is "
                     "erased and 2 of 29 words are written"}));
    const auto verified = RunToolWithErrors(kCli + chip + " verify " + fixture);
    EXPECT_EQ(verified.exitCode, 1);
    ASSERT_FALSE(verified.lines.empty());
    EXPECT_EQ(verified.lines.front(), "0001H  file 2900  chip 3FFF");
}

// A protected chip reads as zeros: read writes them and says so, verify checks
// what it can and says what it cannot, and program erases the protection. The
// fault is the chip's for one command only: it never reaches the state file.
TEST(Cli, ProtectedChipIsReadAndVerifiedForWhatItIs) {
    testing::TempDir dir;
    const std::string fixture = kFixtures + "/eeprom-inhx32.hex";
    const std::string state = dir.Path("chip.hex");
    const std::string chip = " -p sim:" + Quote(state);
    ASSERT_EQ(RunTool(kCli + chip + " program " + Quote(fixture) + " 2>/dev/null").exitCode, 0);
    const std::string programmed = Slurp(state);

    const std::string copy = dir.Path("copy.hex");
    const auto read = RunToolWithErrors(kCli + chip + " --fault protected read " + Quote(copy));
    EXPECT_EQ(read.exitCode, 1);
    ASSERT_EQ(read.errLines.size(), 1U);
    EXPECT_NE(read.errLines[0].find("program memory 0000H-1FFFH and the data EEPROM are "
                                    "protected and read as zeros: the file holds those zeros"),
              std::string::npos)
        << read.errLines[0];
    const auto words = testing::ReferenceWords(copy);
    EXPECT_EQ(words.size(), 8192U + 4U + 1U + 256U); // the ID locations are not protected
    EXPECT_EQ(words.at(0x0000), 0x0000);
    EXPECT_EQ(words.at(0x2100), 0x0000);

    // The fault's configuration word is not the file's: that one cell differs.
    const auto verified =
        RunToolWithErrors(kCli + chip + " --fault protected verify " + Quote(fixture));
    EXPECT_EQ(verified.exitCode, 1);
    EXPECT_EQ(verified.lines, (Lines{"2007H  file 3F31  chip 0ECF"})); // as file and chip hold them
    EXPECT_EQ(verified.errLines,
              (Lines{"korvex-cli: 1 difference; program memory 0000H-1FFFH and the data EEPROM "
                     "are protected and read as zeros: 28 of the file's words there cannot be "
                     "verified"}));
    EXPECT_EQ(Slurp(state), programmed) << "the fault never persists";

    ASSERT_EQ(RunTool(kCli + chip + " --fault protected program " + Quote(fixture) + " 2>/dev/null")
                  .exitCode,
              0);
    ASSERT_EQ(RunTool(kCli + chip + " read " + Quote(copy) + " 2>/dev/null").exitCode, 0);
    EXPECT_EQ(Cells(copy), Cells(fixture));
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// Each device of the family on its simulated chip, from a real toolchain file
// that fits it: program, verify and read back exactly.
struct FamilyCase {
    const char* device;
    const char* fixture;
};

class CliFamily : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(CliFamily, ProgramVerifyAndReadBack) {
    testing::TempDir dir;
    const std::string fixture = kFixtures + "/" + GetParam().fixture + ".hex";
    // The chip is made the device once; its file keeps the device ID, so the
    // commands after find it by --device auto.
    const std::string chip = " -p sim:" + Quote(dir.Path("chip.hex"));
    ASSERT_EQ(RunTool(kCli + chip + " --device " + GetParam().device + " erase").exitCode, 0);
    const auto programmed = RunTool(kCli + chip + " --json program " + Quote(fixture));
    ASSERT_EQ(programmed.exitCode, 0);
    const auto json = nlohmann::json::parse(programmed.lines.at(0));
    EXPECT_EQ(json["device"], GetParam().device);
    EXPECT_EQ(json["outcome"], "success");
    EXPECT_EQ(RunTool(kCli + chip + " verify " + Quote(fixture)).exitCode, 0);
    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(kCli + chip + " read " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(Cells(copy), Cells(fixture));
    const auto id = RunTool(kCli + chip + " id");
    ASSERT_FALSE(id.lines.empty());
    EXPECT_EQ(id.lines[0].rfind(std::string(GetParam().device) + " revision 0", 0), 0U);
}

INSTANTIATE_TEST_SUITE_P(Devices, CliFamily,
                         ::testing::Values(FamilyCase{"PIC16F873", "tables4k-inhx32"},
                                           FamilyCase{"PIC16F874", "eeprom-inhx32"},
                                           FamilyCase{"PIC16F876", "tables-inhx8m"},
                                           FamilyCase{"PIC16F877", "blink-inhx32"},
                                           FamilyCase{"PIC16F873A", "tables4k-inhx8m"},
                                           FamilyCase{"PIC16F874A", "blink-inhx8m"},
                                           FamilyCase{"PIC16F876A", "eeprom-inhx8m"},
                                           FamilyCase{"PIC16F877A", "blinka-inhx32"}),
                         [](const auto& info) { return std::string(info.param.device); });

TEST(Cli, ReadOfA4KDeviceReadsItsOwnSizes) {
    testing::TempDir dir;
    const std::string copy = dir.Path("copy.hex");
    EXPECT_EQ(RunTool(kCli + " -p sim --device PIC16F873A --fault protected read " + Quote(copy) +
                      " 2>/dev/null")
                  .exitCode,
              1);
    // Protected, every program word and EEPROM byte reads 0: all of them are in the file.
    const auto words = testing::ReferenceWords(copy);
    EXPECT_EQ(words.size(), 4096U + 128U + 1U);
    EXPECT_EQ(words.rbegin()->first, 0x2100U + 127U);
}

TEST(Cli, FileTooLargeForTheDeviceIsRefusedBeforeAnythingIsWritten) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    const std::string chip = " -p sim:" + Quote(state);
    ASSERT_EQ(RunTool(kCli + chip + " --device PIC16F873 program " +
                      Quote(kFixtures + "/tables4k-inhx32.hex"))
                  .exitCode,
              0);
    const std::string before = Slurp(state);
    const auto refused =
        RunToolWithErrors(kCli + chip + " program " + Quote(kFixtures + "/tables-inhx32.hex"));
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_EQ(refused.errLines.size(), 1U);
    EXPECT_NE(refused.errLines[0].find("lies outside the PIC16F873's memories (program "
                                       "0000H-0FFFH, IDs 2000H-2003H, configuration 2007H, "
                                       "EEPROM 2100H-217FH)"),
              std::string::npos)
        << refused.errLines[0];
    EXPECT_EQ(Slurp(state), before); // not even erased
    // An EEPROM byte beyond the 128 of a PIC16F874A.
    const auto eeprom =
        RunToolWithErrors(kCli + " -p sim --device PIC16F874A program " +
                          Quote(dir.Write("ee.hex", ":02430000AA0011\r\n:00000001FF\r\n")));
    EXPECT_EQ(eeprom.exitCode, 2);
    ASSERT_EQ(eeprom.errLines.size(), 1U);
    EXPECT_NE(eeprom.errLines[0].find("line 1: byte address 4300H (word 2180H) lies outside the "
                                      "PIC16F874A's memories"),
              std::string::npos)
        << eeprom.errLines[0];
}

// --list gives shell completion the names the command line takes: each device
// it lists is one --device accepts, each port one -p can use.
TEST(Cli, ListGivesNamesTheCommandLineTakes) {
    const auto devices = RunToolWithErrors(kCli + " --list devices");
    EXPECT_EQ(devices.exitCode, 0);
    EXPECT_TRUE(devices.errLines.empty());
    ASSERT_FALSE(devices.lines.empty());
    for (const std::string& name : devices.lines) {
        EXPECT_EQ(std::count(devices.lines.begin(), devices.lines.end(), name), 1) << name;
        const auto id = RunTool(kCli + " -p sim --device " + name + " id");
        EXPECT_EQ(id.exitCode, 0) << name;
        ASSERT_FALSE(id.lines.empty()) << name;
        // A device without a device ID word is the device as named.
        const bool hasId = FindDevice(name)->HasDeviceId();
        EXPECT_EQ(id.lines[0].rfind(name + (hasId ? " revision " : " (it has no device ID"), 0), 0U)
            << id.lines[0];
    }
    for (const char* device : {"PIC16F873", "PIC16F877", "PIC16F873A", "PIC16F877A"}) {
        EXPECT_NE(std::find(devices.lines.begin(), devices.lines.end(), device),
                  devices.lines.end())
            << device;
    }

    // lpt1 and lpt2 first, sim last, and between them exactly the ppdev devices
    // this machine has, in the order of their numbers.
    const auto ports = RunTool(kCli + " --list ports");
    EXPECT_EQ(ports.exitCode, 0);
    ASSERT_GE(ports.lines.size(), 3U);
    EXPECT_EQ(ports.lines[0], "lpt1");
    EXPECT_EQ(ports.lines[1], "lpt2");
    EXPECT_EQ(ports.lines.back(), "sim");
    std::vector<std::pair<std::size_t, std::string>> present;
    for (const auto& entry : std::filesystem::directory_iterator("/dev")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("parport", 0) == 0 && name.size() > 7 &&
            name.find_first_not_of("0123456789", 7) == std::string::npos) {
            present.emplace_back(name.size(), entry.path().string());
        }
    }
    std::sort(present.begin(), present.end());
    Lines expected{"lpt1", "lpt2"};
    for (const auto& [length, path] : present) {
        expected.push_back(path);
    }
    expected.push_back("ftdi");
    expected.push_back("sim");
    EXPECT_EQ(ports.lines, expected);
    EXPECT_EQ(RunTool(kCli + " -p " + ports.lines.back() + " -q erase").exitCode, 0);

    // Every adapter listed is one --adapter takes (with -p sim the simulated
    // board is wired the same way; the GPIO ones only with -p gpio); Korvex's
    // own comes first.
    const auto adapters = RunTool(kCli + " --list adapters");
    EXPECT_EQ(adapters.exitCode, 0);
    ASSERT_GE(adapters.lines.size(), 9U);
    EXPECT_EQ(adapters.lines.front(), "korvex");
    // A serial board or an FTDI one is refused on a parallel port, naming its own.
    const std::map<std::string, std::string> otherPort = {
        {"jdm", "-p serial:/dev/ttyS0"}, {"k8048", "-p serial:/dev/ttyS0"}, {"ft232r", "-p ftdi"}};
    for (const std::string& adapter : adapters.lines) {
        const auto erased = RunToolWithErrors(kCli + " -q -p sim --adapter " + adapter + " erase");
        const bool gpio = FindBuiltInAdapter(adapter)->adapter.kind == PortKind::Gpio;
        if (gpio) {
            EXPECT_EQ(erased.exitCode, 2) << adapter;
            ASSERT_FALSE(erased.errLines.empty());
            EXPECT_EQ(erased.errLines[0], "korvex-cli: --adapter " + adapter +
                                              " is on a GPIO chip's lines: use it with -p gpio");
        } else if (const auto other = otherPort.find(adapter); other != otherPort.end()) {
            EXPECT_EQ(erased.exitCode, 2) << adapter;
            EXPECT_NE(testing::Joined(erased.errLines).find("(" + other->second + ")"),
                      std::string::npos)
                << adapter;
        } else {
            EXPECT_EQ(erased.exitCode, 0) << adapter;
        }
    }

    // Usage errors name the option and what it lists; the help shows it.
    for (const char* what : {"bogus", ""}) {
        const auto wrong = RunToolWithErrors(kCli + " --list " + what);
        EXPECT_EQ(wrong.exitCode, 2) << what;
        EXPECT_TRUE(wrong.lines.empty()) << what;
        ASSERT_FALSE(wrong.errLines.empty()) << what;
        EXPECT_EQ(wrong.errLines[0].rfind("korvex-cli: --list: ", 0), 0U) << wrong.errLines[0];
        EXPECT_NE(wrong.errLines[0].find("devices, adapters or ports"), std::string::npos);
    }
    const Lines help = RunTool(kCli + " --help").lines;
    EXPECT_NE(std::find(help.begin(), help.end(), "  --list devices|adapters|ports"), help.end())
        << testing::Joined(help);
}

TEST(Cli, DeviceAutoStopsWhereNoChipAnswers) {
    const auto result = RunToolWithErrors(kCli + " -p sim --fault no-vpp program " +
                                          Quote(kFixtures + "/blink-inhx32.hex"));
    EXPECT_EQ(result.exitCode, 1);
    ASSERT_FALSE(result.errLines.empty());
    EXPECT_NE(result.errLines.back().find("the chip does not enter programming mode"),
              std::string::npos);
    const auto unknown = RunToolWithErrors(kCli + " -p sim --fault device:1234 erase");
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_NE(std::find_if(unknown.errLines.begin(), unknown.errLines.end(),
                           [](const std::string& l) {
                               return l.find("unknown device") != std::string::npos;
                           }),
              unknown.errLines.end());
}

} // namespace
} // namespace korvex
