// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli and what a user feeds it: every file is read whole and checked
// before anything touches the chip, so a file it refuses leaves the chip as it
// was, byte for byte; odd but good files are programmed as the format says.
#include "HexRecords.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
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

// A full chip in records of 8 bytes, as some tools write it: 57 KB, more than
// the window's 50,001 characters.
std::string FullChipIn8ByteRecords() {
    std::string text;
    for (uint16_t word = 0; word < 8192; word += 4) {
        text +=
            testing::DataRecord(static_cast<uint16_t>(word * 2),
                                {0x0001, 0x0002, 0x0003, static_cast<uint16_t>(word & 0x3FFF)}) +
            "\r\n";
    }
    return text + ":00000001FF\r\n";
}

struct InputCase {
    const char* name;
    std::string content;
    int exitCode;
    std::string says; // part of the message on standard error
};

class CliInput : public ::testing::TestWithParam<InputCase> {};

TEST_P(CliInput, RefusedBeforeTheChipIsTouchedOrProgrammedAsTheFormatSays) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    const std::string chip = " -p sim:" + Quote(state);
    ASSERT_EQ(
        RunTool(kCli + chip + " program " + Quote(kFixtures + "/blink-inhx32.hex") + " 2>/dev/null")
            .exitCode,
        0);
    const std::string before = Slurp(state);
    const std::string file = dir.Write("in.hex", GetParam().content);
    const auto result = RunToolWithErrors(kCli + chip + " program " + Quote(file));
    EXPECT_EQ(result.exitCode, GetParam().exitCode);
    std::string said;
    for (const std::string& line : result.errLines) {
        said += line + "\n";
    }
    EXPECT_NE(said.find(GetParam().says), std::string::npos) << said;
    if (GetParam().exitCode != 0) {
        EXPECT_EQ(Slurp(state), before) << "a refused file leaves the chip as it was";
        // verify refuses it alike.
        EXPECT_EQ(RunTool(kCli + chip + " verify " + Quote(file) + " 2>/dev/null").exitCode, 2);
    } else {
        EXPECT_EQ(RunTool(kCli + chip + " verify " + Quote(file) + " 2>/dev/null").exitCode, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliInput,
    ::testing::Values(
        InputCase{"Empty", "", 2, "in.hex: no Intel HEX records"},
        InputCase{"Binary",
                  std::string("\x7F"
                              "ELF\x02\x01\x01\0\0\0",
                              10),
                  2, "in.hex: line 1: not an Intel HEX record"},
        InputCase{"Text", "Dear user,\nthis is no firmware.\n", 2, "in.hex: line 1:"},
        InputCase{"CutShort", ":100000008A0100288316031386138312861203\r\n:1000", 2,
                  "in.hex: line 1: the record is cut short"},
        InputCase{"Checksum", ":040000000A300B3087\r\n:040004000A300B3084\r\n:00000001FF\r\n", 2,
                  "in.hex: line 2: checksum 84H does not match: 83H expected"},
        InputCase{"NoEndRecord", ":040000000A300B3087\r\n", 2, "no end-of-file record"},
        InputCase{"ExtendedAddress0001",
                  ":020000040001F9\r\n:040000000A300B3087\r\n:00000001FF\r\n", 2,
                  "line 2: byte address 10000H (word 8000H) lies outside"},
        InputCase{"BeyondTheEeprom", ":02440000AA0010\r\n:00000001FF\r\n", 2,
                  "line 1: byte address 4400H (word 2200H) lies outside"},
        InputCase{"Overlapping", ":040000000A300B3087\r\n:020002000C30C0\r\n:00000001FF\r\n", 2,
                  "line 2: byte address 0002H given again as 0CH (line 1 gave 0BH)"},
        // gpasm's one-byte EEPROM records, and a record after them.
        InputCase{"OneByteRecords",
                  ":01427F00A599\r\n:01428000003D\r\n:040000000A300B3087\r\n:00000001FF\r\n", 0,
                  "in.hex: EEPROM cell 003FH (line 1): the high byte A5H"},
        // Filled with FFFFH by a common tool: taken as 14-bit words, said once.
        InputCase{"Bits14And15", ":08000000FFFFFFFF0A30FFFFC4\r\n:00000001FF\r\n", 0,
                  "bits 14-15 set (the first at 0000H, line 1)"},
        InputCase{"FullChipIn8ByteRecords", FullChipIn8ByteRecords(), 0,
                  "programmed 8192 words and verified them; the data EEPROM was erased"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CliInput, ProgramReadsStandardInput) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    ASSERT_EQ(RunTool(kCli + " -q -p sim:" + Quote(state) + " erase").exitCode, 0);
    const auto result = RunToolWithErrors("cat " + Quote(kFixtures + "/blink-inhx32.hex") + " | " +
                                          kCli + " -p sim:" + Quote(state) + " program -");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.errLines, (Lines{"korvex-cli: programmed 23 words and verified them; the "
                                      "data EEPROM was erased; checksum 375FH"}));
    const auto bad = RunToolWithErrors("printf 'junk' | " + kCli + " -p sim program -");
    EXPECT_EQ(bad.exitCode, 2);
    ASSERT_FALSE(bad.errLines.empty());
    EXPECT_EQ(bad.errLines[0].rfind("korvex-cli: standard input: line 1:", 0), 0U);
}

// Arguments no user means, each a clear error and exit status 2, never a crash.
TEST(CliInput, OddArgumentsAreRefusedClearly) {
    const std::string longName(5000, 'x');
    const std::string longDigits(30000, '7');
    const struct {
        std::string arguments;
        std::string says;
    } cases[] = {
        {"-p sim:" + longName + " id", "longer than the system allows"},
        {"-p /dev/parport" + longDigits + " id", "a ppdev device is /dev/parportN"},
        {"-d 0x50 -p sim id", "a Delay is a whole number from 0 to 100"},
        {"-d -1 -p sim id", "a Delay is"},
        {"--device PIC" + longName + " -p sim id", "unknown device"},
        {"-p sim frobnicate", "unknown command frobnicate"},
        {"-p sim read -", "read needs a file to write"},
        {"-p sim program " + longName + "/" + longName, "longer than the system allows"},
    };
    for (const auto& c : cases) {
        const auto result = RunToolWithErrors(kCli + " " + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.arguments.substr(0, 60);
        ASSERT_FALSE(result.errLines.empty()) << c.arguments.substr(0, 60);
        EXPECT_NE(result.errLines[0].find(c.says), std::string::npos) << result.errLines[0];
        // Every outcome, a usage error too, gives one JSON object.
        const auto json = RunTool(kCli + " --json " + c.arguments + " 2>/dev/null");
        ASSERT_EQ(json.lines.size(), 1U) << c.arguments.substr(0, 60);
        const auto report = nlohmann::json::parse(json.lines[0]);
        EXPECT_EQ(report["outcome"], "usage-error");
        EXPECT_EQ(report["exit_status"], 2);
    }
}

// A file name that is not UTF-8 still gives one valid JSON object, the name escaped.
TEST(CliInput, JsonCarriesAnyFileName) {
    testing::TempDir dir;
    const std::string name = dir.Write("caf\xE9.hex", "hello\n");
    const auto json = RunTool(kCli + " --json -p sim program " + Quote(name) + " 2>/dev/null");
    EXPECT_EQ(json.exitCode, 2);
    ASSERT_EQ(json.lines.size(), 1U);
    const auto report = nlohmann::json::parse(json.lines[0]);
    EXPECT_EQ(report["outcome"], "bad-file");
    EXPECT_NE(report["message"].get<std::string>().find("caf\\xE9.hex: line 1"), std::string::npos)
        << report["message"];
    EXPECT_EQ(report["message"].get<std::string>().find('\r'), std::string::npos);
}

// A file read cannot write is found before the chip is read: nothing on the wire.
TEST(CliInput, AnUnwritableReadFileIsFoundFirst) {
    testing::TempDir dir;
    const std::string trace = dir.Path("wire");
    const auto result =
        RunToolWithErrors(kCli + " -p sim --trace " + Quote(trace) + " read /nonexistent/x.hex");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.errLines,
              (Lines{"korvex-cli: cannot write /nonexistent/x.hex: No such file or directory"}));
    EXPECT_EQ(Slurp(trace), "");
}

} // namespace
} // namespace korvex
