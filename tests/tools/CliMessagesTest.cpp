// SPDX-License-Identifier: GPL-3.0-or-later
// What korvex-cli says, as a new user meets it: a bad command line in its own
// words, --json for everything it prints, --quiet that keeps the data, notes
// on standard error, a file refused for the device the chip is, the pipes and
// files it takes, and a chip's cells said as they are.
#include "HexRecords.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace korvex {
namespace {

using testing::Joined;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kBlink = std::string(KORVEX_FIXTURES_DIR) + "/blink-inhx32.hex";

std::string Fixture(const std::string& name) {
    return std::string(KORVEX_FIXTURES_DIR) + "/" + name;
}

nlohmann::json JsonOf(const std::string& arguments) {
    const auto result = RunTool(kCli + " --json " + arguments + " 2>/dev/null");
    EXPECT_EQ(result.lines.size(), 1U) << arguments << "\n" << Joined(result.lines);
    return result.lines.empty() ? nlohmann::json() : nlohmann::json::parse(result.lines[0]);
}

struct UsageCase {
    std::string arguments;
    std::string says; // the first message, after "korvex-cli: "
};

// Each mistake named with the option or word it is about, never in the
// parser's own words.
TEST(CliMessages, ABadCommandLineIsSaidInOurOwnWords) {
    const UsageCase cases[] = {
        {"", "no command: give one of program, verify, read, erase, reset, id, doctor, lines, "
             "adapters, blank, checksum or log"},
        {"-p sim program", "program needs the FILE to program (- reads standard input)"},
        {"verify", "verify needs the FILE to verify (- reads standard input)"},
        {"read", "read needs the FILE to read the chip into"},
        {"--port lpt1 -p lpt1 id", "-p lpt1 is given twice: give each port once"},
        {"-p sim -p sim:a.hex read a.hex", "read takes one port: several -p are for program, "
                                           "verify, erase, blank and id"},
        {"-p sim --serial eeprom=0 verify a.hex", "--serial: only program writes serial numbers "
                                                  "(log --serial N finds one)"},
        {"-p sim --serial retlw=0x100,format=hex program a.hex",
         "--serial: format=hex: the format is le, be, bcd or ascii"},
        {"-p sim --region program,code verify a.hex",
         "--region: unknown region \"code\": the regions are program, ids, config and eeprom"},
        {"-p sim --repeat=0 program a.hex", "--repeat: --repeat alone goes on until Ctrl+C; "
                                            "--repeat=N programs N chips (N from 1) at each port"},
        {"checksum a.hex", "checksum needs --device NAME: a file's checksum is the device's"},
        {"log --since yesterday", "--since yesterday: a UTC time such as 2026-12-17 or "
                                  "2026-12-17T08:00, or a span ago such as 30m, 8h or 2d"},
        {"-d 1 -d 2 id", "--delay is given more than once: give it once"},
        {"lines --hold 3 --hold 4", "--hold is given more than once: give it once"},
        {"id -p", "--port needs its value (PORT)"},
        {"id --device", "--device needs its value (auto|NAME)"},
        {"program a.hex b.hex", "did not expect b.hex: program takes one FILE"},
        {"erase now", "did not expect now: erase takes no FILE"},
        {"--bogus id", "unknown option --bogus"},
        {"--hold 3 lines", "--hold is an option of lines: give it after the command"},
        {"--quiet=maybe id", "--quiet takes no value"},
        {"--trace '' id", "--trace needs a file name (--trace /dev/null writes the trace nowhere)"},
        {"--device Auto --force id", "--force: it takes the device --device names; give --device "
                                     "NAME"},
    };
    for (const UsageCase& c : cases) {
        const auto result = RunToolWithErrors(kCli + " " + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments;
        EXPECT_TRUE(result.lines.empty()) << c.arguments;
        EXPECT_EQ(result.errLines, (Lines{"korvex-cli: " + c.says,
                                          "korvex-cli: run korvex-cli --help for the commands "
                                          "and options"}))
            << c.arguments;
        const nlohmann::json json = JsonOf(c.arguments);
        EXPECT_EQ(json["outcome"], "usage-error") << c.arguments;
        EXPECT_EQ(json["message"], c.says) << c.arguments;
        EXPECT_TRUE(json["delay"].is_null()) << c.arguments << ": no Delay was used";
    }
    // A command's help names its FILE once, without the parser's labels.
    for (const char* command : {"program", "verify", "read"}) {
        const Lines help = RunTool(kCli + " " + command + " --help").lines;
        for (const std::string& line : help) {
            EXPECT_EQ(line.find("REQUIRED"), std::string::npos) << command << ": " << line;
            EXPECT_EQ(line.find("FILE FILE"), std::string::npos) << command << ": " << line;
        }
    }
}

TEST(CliMessages, DeviceAutoIsTakenInAnyCase) {
    for (const char* word : {"auto", "AUTO", "Auto"}) {
        const auto result = RunToolWithErrors(kCli + " -p sim --device " + word + " id");
        EXPECT_EQ(result.exitCode, 0) << word << ": " << Joined(result.errLines);
        ASSERT_FALSE(result.lines.empty()) << word;
        EXPECT_EQ(result.lines[0], "PIC16F877 revision 0 (device ID 09A0H)") << word;
    }
}

// What ends the program at once is one JSON object too, with the text a
// person would read in it.
TEST(CliMessages, HelpVersionAndListGiveJson) {
    const nlohmann::json version = JsonOf("--version");
    EXPECT_EQ(version["outcome"], "success");
    EXPECT_EQ(version["exit_status"], 0);
    EXPECT_EQ(version["version"], RunTool(kCli + " --version").lines.at(0));
    for (const std::string& asked :
         {std::string("--help"), std::string("-h"), std::string("program --help")}) {
        const nlohmann::json help = JsonOf(asked);
        EXPECT_EQ(help["outcome"], "success") << asked;
        EXPECT_EQ(testing::SplitLines(help["help"].get<std::string>()),
                  RunTool(kCli + " " + asked).lines)
            << asked;
    }
    for (const char* what : {"devices", "adapters", "ports"}) {
        const nlohmann::json list = JsonOf(std::string("--list ") + what);
        EXPECT_EQ(list["list"], what);
        EXPECT_EQ(list["names"].get<Lines>(), RunTool(kCli + " --list " + what).lines) << what;
    }
    EXPECT_EQ(JsonOf("--list bogus")["outcome"], "usage-error");
}

class CliOnAChip : public ::testing::Test {
protected:
    CliOnAChip() : state(dir.Path("chip.hex")), chip(kCli + " -p sim:" + Quote(state) + " ") {
        EXPECT_EQ(RunTool(chip + "-q program " + Quote(kBlink)).exitCode, 0);
    }
    testing::TempDir dir;
    std::string state;
    std::string chip;
};

// The null device takes a trace and stays the null device; an empty name is
// no file at all.
TEST_F(CliOnAChip, TraceToDevNullIsTaken) {
    const auto result = RunToolWithErrors(chip + "--trace /dev/null verify " + Quote(kBlink));
    EXPECT_EQ(result.exitCode, 0) << Joined(result.errLines);
    struct stat info {};
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
    EXPECT_EQ(info.st_rdev, makedev(1, 3));
    EXPECT_EQ(RunToolWithErrors(chip + "--trace '' verify " + Quote(kBlink)).exitCode, 2);
}

// A pipe given as the file (a FIFO, or a shell's <(...)) is refused with the
// way that works: - and standard input.
TEST_F(CliOnAChip, APipeGivenAsTheFileGetsTheHintToUseStandardInput) {
    const std::string fifo = dir.Path("fw.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string hint = ": a pipe, not a regular file: give - to read it from standard "
                             "input (... | korvex-cli ";
    const auto named = RunToolWithErrors(chip + "program " + Quote(fifo));
    EXPECT_EQ(named.exitCode, 2);
    EXPECT_EQ(named.errLines, (Lines{"korvex-cli: cannot read " + fifo + hint + "program -)"}));
    const auto substituted =
        RunToolWithErrors("bash -c " + Quote(chip + "verify <(cat " + kBlink + ")"));
    EXPECT_EQ(substituted.exitCode, 2);
    ASSERT_EQ(substituted.errLines.size(), 1U) << Joined(substituted.errLines);
    EXPECT_NE(substituted.errLines[0].find(hint + "verify -)"), std::string::npos)
        << substituted.errLines[0];
    EXPECT_EQ(RunTool("cat " + Quote(kBlink) + " | " + chip + "-q verify -").exitCode, 0);
}

// --quiet keeps what a command is run for: the identity, the differences.
TEST_F(CliOnAChip, QuietNeverHidesTheIdentityOrTheDifferences) {
    const auto loud = RunToolWithErrors(chip + "id");
    const auto quiet = RunToolWithErrors(chip + "-q id");
    EXPECT_EQ(quiet.exitCode, 0);
    ASSERT_GT(loud.lines.size(), 5U);
    EXPECT_EQ(quiet.lines, loud.lines);
    EXPECT_TRUE(quiet.errLines.empty());

    const std::string other = Fixture("tables-inhx32.hex");
    const auto differences = RunToolWithErrors(chip + "-q verify " + Quote(other));
    EXPECT_EQ(differences.exitCode, 1);
    EXPECT_EQ(differences.lines.size(), 20U);
    EXPECT_EQ(differences.lines, RunTool(chip + "verify " + Quote(other) + " 2>/dev/null").lines);
    ASSERT_EQ(differences.errLines.size(), 1U);
    EXPECT_NE(differences.errLines[0].find(" differences"), std::string::npos);
    // A success says nothing under --quiet.
    EXPECT_EQ(RunToolWithErrors(chip + "-q verify " + Quote(kBlink)).errLines, Lines{});
}

// Every difference in JSON, as the listing gives the first 20.
TEST_F(CliOnAChip, JsonListsEveryDifference) {
    const std::string other = Fixture("tables-inhx32.hex");
    const nlohmann::json json = JsonOf("-p sim:" + Quote(state) + " verify " + Quote(other));
    const Lines listed = RunTool(chip + "verify " + Quote(other) + " 2>/dev/null").lines;
    ASSERT_EQ(json["outcome"], "differences");
    const nlohmann::json& all = json["difference_list"];
    ASSERT_EQ(all.size(), json["differences"].get<std::size_t>());
    ASSERT_GT(all.size(), listed.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
        const std::string address = all[i]["address"].get<std::string>();
        const std::string file = all[i]["file"].get<std::string>();
        const std::string read = all[i]["chip"].get<std::string>();
        EXPECT_EQ(address.substr(0, 4) + "H  file " + file.substr(0, 4) + "  chip " +
                      read.substr(0, 4),
                  listed[i]);
    }
    EXPECT_EQ(all[0]["address"], json["first_failing_address"]);
}

// A note is a warning: standard error shows it under --json too, and the
// JSON keeps it; --quiet hides it.
TEST_F(CliOnAChip, NotesGoToStandardErrorUnderJson) {
    const std::string file = dir.Write("high.hex", ":020000000AF004\r\n:00000001FF\r\n");
    const auto result = RunToolWithErrors(chip + "--json program " + Quote(file));
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_EQ(result.lines.size(), 1U);
    const nlohmann::json json = nlohmann::json::parse(result.lines[0]);
    ASSERT_EQ(json["notes"].size(), 1U);
    EXPECT_EQ(result.errLines,
              (Lines{"korvex-cli: note: " + json["notes"][0].get<std::string>(),
                     "korvex-cli: programmed 1 word and verified it; the data EEPROM was erased; "
                     "checksum 0C0AH"}));
    EXPECT_NE(json["notes"][0].get<std::string>().find("bits 14-15 set"), std::string::npos);
    EXPECT_EQ(json["message"],
              "programmed 1 word and verified it; the data EEPROM was erased; checksum 0C0AH");
    EXPECT_EQ(json["checksum"], "0C0AH");
    const auto quiet = RunToolWithErrors(chip + "--json -q program " + Quote(file));
    EXPECT_EQ(quiet.exitCode, 0);
    EXPECT_TRUE(quiet.errLines.empty()) << Joined(quiet.errLines);
}

// A new chip's file is said, an existing one is not.
TEST_F(CliOnAChip, ANewSimulatedChipsFileIsSaid) {
    const std::string fresh = dir.Path("typo.hex");
    const auto made =
        RunToolWithErrors(kCli + " -p sim:" + Quote(fresh) + " --device PIC16F628A id");
    EXPECT_EQ(made.exitCode, 0);
    EXPECT_EQ(made.errLines,
              (Lines{"korvex-cli: note: the simulated chip's file " + fresh +
                     " does not exist: it is made, holding a new blank PIC16F628A"}));
    EXPECT_TRUE(RunToolWithErrors(kCli + " -p sim:" + Quote(fresh) + " id").errLines.empty());
    EXPECT_EQ(JsonOf("-p sim:" + Quote(dir.Path("other.hex")) + " id")["notes"].size(), 1U);
}

// --delay auto: the JSON gives the Delay it chose, for the doctor too; none
// before it chose one.
TEST(CliMessages, JsonKeepsTheDelayThatAutoChose) {
    for (const char* command : {"id", "erase", "doctor"}) {
        const nlohmann::json json =
            JsonOf(std::string("-p sim --fault slow:3 --delay auto ") + command);
        EXPECT_EQ(json["outcome"], "success") << command << ": " << json["message"];
        EXPECT_EQ(json["smallest_reliable_delay"], 3) << command;
        EXPECT_EQ(json["delay"], 6) << command;
    }
    testing::TempDir dir;
    const std::string bad = dir.Write("bad.hex", "junk\n");
    EXPECT_TRUE(JsonOf("-p sim --delay auto program " + Quote(bad))["delay"].is_null());
    EXPECT_EQ(JsonOf("-p sim -d 4 program " + Quote(bad))["delay"], 4);
}

// A file that fits no device, with --device auto: named for the device the
// chip is, once its ID is read, and the chip kept; where no chip answers,
// the file is still the fault.
TEST(CliMessages, AFileThatFitsNoDeviceIsRefusedForTheChipsDevice) {
    testing::TempDir dir;
    // Word F800H: past every device's memories (the enhanced mid-range's data
    // EEPROM ends at F0FFH).
    const std::string far =
        dir.Write("far.hex", ":020000040001F9\r\n:02F00000AA0064\r\n:00000001FF\r\n");
    for (const char* device : {"PIC16F877", "PIC16F628A", "PIC16F84A"}) {
        const std::string state = dir.Path(std::string(device) + ".hex");
        ASSERT_EQ(RunTool(kCli + " -q -p sim:" + Quote(state) + " --device " + device + " erase")
                      .exitCode,
                  0);
        const std::string before = Slurp(state);
        const auto result =
            RunToolWithErrors(kCli + " -p sim:" + Quote(state) + " program " + Quote(far));
        EXPECT_EQ(result.exitCode, 2) << device;
        ASSERT_EQ(result.errLines.size(), 1U) << Joined(result.errLines);
        EXPECT_EQ(result.errLines[0].rfind("korvex-cli: " + far +
                                               ": line 2: byte address 1F000H (word F800H) lies "
                                               "outside the " +
                                               device + "'s memories",
                                           0),
                  0U)
            << result.errLines[0];
        EXPECT_EQ(Slurp(state), before) << device;
    }
    const auto absent = RunToolWithErrors(kCli + " -p sim --fault absent verify " + Quote(far));
    EXPECT_EQ(absent.exitCode, 2);
    ASSERT_EQ(absent.errLines.size(), 2U) << Joined(absent.errLines);
    EXPECT_NE(absent.errLines[0].find("it fits no device Korvex programs"), std::string::npos);
    EXPECT_EQ(absent.errLines[1].rfind("korvex-cli: the chip could not be identified: nothing "
                                       "answers on the cable",
                                       0),
              0U)
        << absent.errLines[1];
}

// A calibration word that reads 3FFFH is no factory value: id says it was erased.
TEST(CliMessages, AnErasedCalibrationWordIsShownAsErased) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    ASSERT_EQ(RunTool(kCli + " -q -p sim:" + Quote(state) + " --device PIC16F887 id").exitCode, 0);
    const auto factory = RunTool(kCli + " -p sim:" + Quote(state) + " id").lines;
    EXPECT_NE(std::find(factory.begin(), factory.end(),
                        "Calibration word 2009H 2BB4H (the factory's; korvex-cli never writes it)"),
              factory.end())
        << Joined(factory);
    // The chip's file with its calibration word erased.
    std::string text = Slurp(state);
    const auto at = text.find(":02401200");
    ASSERT_NE(at, std::string::npos) << text;
    text.replace(at, 15, ":02401200FF3F6E");
    dir.Write("chip.hex", text);
    const auto erased = RunTool(kCli + " -p sim:" + Quote(state) + " id").lines;
    EXPECT_NE(std::find(erased.begin(), erased.end(),
                        "Calibration word 2009H 3FFFH (erased: the factory's value is no longer "
                        "in the chip)"),
              erased.end())
        << Joined(erased);
    EXPECT_EQ(JsonOf("-p sim:" + Quote(state) + " id")["calibration_words"]["2009H"], "3FFFH");
}

// A read-back file gives every configuration word, blank or not: the file of
// a 16F88 whose second word is blank says so, and a blank chip's file is one
// that programs.
TEST(CliMessages, AReadBackFileGivesEveryConfigurationWord) {
    testing::TempDir dir;
    const std::string chip =
        kCli + " -q -p sim:" + Quote(dir.Path("chip.hex")) + " --device PIC16F88 ";
    const std::string blank = dir.Path("blank.hex");
    ASSERT_EQ(RunTool(chip + "read " + Quote(blank)).exitCode, 0);
    EXPECT_EQ(testing::ReferenceWords(blank),
              (std::map<uint32_t, uint16_t>{{0x2007, 0x3FFF}, {0x2008, 0x3FFF}}));
    EXPECT_EQ(RunTool(chip + "program " + Quote(blank)).exitCode, 0);

    const std::string first =
        dir.Write("first.hex",
                  testing::HexText({testing::DataRecord(0, {0x00AA}),
                                    testing::DataRecord(0x400E, {0x3FF4}), testing::kEndRecord}));
    ASSERT_EQ(RunTool(chip + "program " + Quote(first)).exitCode, 0);
    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(chip + "read " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(testing::ReferenceWords(copy),
              (std::map<uint32_t, uint16_t>{{0, 0x00AA}, {0x2007, 0x3FF4}, {0x2008, 0x3FFF}}));
}

} // namespace
} // namespace korvex
