// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExpectedWire.h"
#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <tuple>

namespace korvex {
namespace {

using testing::ExpectedWire;
using testing::RunTool;

const std::string kTrace = KORVEX_TRACE_PATH;

TEST(TraceTool, EraseAtDelayOnePrintsTheWholeSequence) {
    const auto result = RunTool(kTrace + " --delay 1 erase");
    ExpectedWire expected(0x378, 1);
    expected.Erase().Control(0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, expected.lines);
}

TEST(TraceTool, EraseOnLpt2AtDelayZeroHasNoSpin) {
    const auto result = RunTool(kTrace + " --lpt 2 --delay 0 erase");
    ExpectedWire expected(0x278, 0);
    expected.Erase().Control(0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, expected.lines);
}

TEST(TraceTool, ResetUsesTheDefaultPort) {
    const auto result = RunTool(kTrace + " reset");
    EXPECT_EQ(result.lines, (std::vector<std::string>{"out 378 00", "out 37A 00", "out 378 02"}));
}

TEST(TraceTool, MemoryAfterEraseOfTheSimulatedChipIsBlank) {
    const auto plain = RunTool(kTrace + " erase");
    const auto withMemory = RunTool(kTrace + " --memory erase");
    EXPECT_EQ(withMemory.exitCode, 0);
    EXPECT_EQ(withMemory.lines, plain.lines);
}

TEST(TraceTool, ProgramTwoWordsOnTheSimulatedChip) {
    testing::TempDir dir;
    const std::string path = dir.Write("two.hex", ":040000000A300B3087\r\n:00000001FF\r\n");
    const auto result = RunTool(kTrace + " --memory program '" + path + "'");
    ExpectedWire expected(0x378, 1);
    expected.Line("caption Korvex - " + path).Line("edit1   2");
    expected.Line("status0 Current LPT Port :1  (378H)").Line("gauge 0").Erase();
    expected.Line("gauge 0").ProgramVerified(0x300A).Line("gauge 100").ProgramVerified(0x300B);
    expected.Line("message Down load data 2 words complete").Data(0).Control(0).Data(2);
    expected.Line("pm 0000 300A").Line("pm 0001 300B");
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, expected.lines);
}

TEST(TraceTool, ProgramNamesTheAbsolutePathAndEscapesText) {
    testing::TempDir dir;
    dir.Write("back\\slash.hex", ":020000000100FD\r\n:00000001FF\r\n");
    const auto result = RunTool("cd '" + dir.Path("") + "' && " + kTrace +
                                " --target none program 'back\\slash.hex'");
    ASSERT_GE(result.lines.size(), 2U);
    EXPECT_EQ(result.lines[0], "caption Korvex - " + dir.Path("") + "back\\\\slash.hex");
    EXPECT_EQ(result.lines.back(), "out 378 02");
    EXPECT_EQ(result.lines.end()[-4],
              "message Verify error ! at Address 0000H\\n\\rPlease change Delay");
}

TEST(TraceTool, FailedOpenEndsTheTraceAtTheErrorLine) {
    const auto result = RunTool(kTrace + " program /nonexistent/file.hex");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.lines, (std::vector<std::string>{"error File not found."}));
}

// The exit status says how the command ended: 0 only for a completed run or a
// finished erase or reset.
struct EndingCase {
    const char* name;
    std::string options; // before the command
    std::string file;    // program FILE with this content; erase when empty
    int exitCode;
    std::string lastEvent; // the last line that is not a port operation or wait
    friend void PrintTo(const EndingCase& c, std::ostream* os) { *os << c.name; }
};

class TraceEnding : public ::testing::TestWithParam<EndingCase> {};

TEST_P(TraceEnding, ExitStatusTellsHowTheCommandEnded) {
    testing::TempDir dir;
    const EndingCase& c = GetParam();
    const std::string command =
        c.file.empty() ? "erase" : "program '" + dir.Write("in.hex", c.file) + "'";
    const auto result = RunTool(kTrace + " " + c.options + " " + command);
    EXPECT_EQ(result.exitCode, c.exitCode);
    std::string last;
    for (const std::string& line : result.lines) {
        if (line.rfind("out ", 0) != 0 && line.rfind("in ", 0) != 0 &&
            line.rfind("spin ", 0) != 0 && line.rfind("sleep ", 0) != 0) {
            last = line;
        }
    }
    EXPECT_EQ(last, c.lastEvent);
}

const std::string kTwoWords = ":040000000A300B3087\r\n:00000001FF\r\n";

INSTANTIATE_TEST_SUITE_P(
    Endings, TraceEnding,
    ::testing::Values(
        EndingCase{"Completed", "", kTwoWords, 0, "message Down load data 2 words complete"},
        EndingCase{"EraseFinished", "", "", 0, ""},
        EndingCase{"BadRecord", "", "x\r\n", 1,
                   "message ERROR  ! \\n\\rThis file not Intel hex file"},
        EndingCase{"ChecksumError", "", ":040000000A300B3088\r\n:00000001FF\r\n", 1,
                   "message Check sum error !"},
        EndingCase{"VerifyError", "--target none", kTwoWords, 1,
                   "message Verify error ! at Address 0000H\\n\\rPlease change Delay"},
        EndingCase{"TextRanOut", "", ":040000000A300B3087\r\n", 1, "gauge 100"},
        EndingCase{"FileTooLarge", "", std::string(50002, '\n'), 2,
                   "message File too large ! (more than 50001 characters)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TraceTool, EchoTargetAnswersOnLpt2) {
    testing::TempDir dir;
    const auto result = RunTool(kTrace + " --lpt 2 --target echo program '" +
                                dir.Write("two.hex", kTwoWords) + "'");
    EXPECT_EQ(result.exitCode, 0);
    ASSERT_FALSE(result.lines.empty());
    EXPECT_EQ(result.lines.end()[-4], "message Down load data 2 words complete");
    EXPECT_NE(std::find(result.lines.begin(), result.lines.end(), "in 279 40"), result.lines.end());
}

TEST(TraceTool, HelpAndVersion) {
    const auto help = RunTool(kTrace + " --help");
    EXPECT_EQ(help.exitCode, 0);
    std::string text;
    for (const std::string& line : help.lines) {
        text += line + "\n";
    }
    for (const char* part : {"--lpt", "--delay", "--target", "--status", "--memory", "--vcd",
                             "erase", "reset", "program", "Exit status"}) {
        EXPECT_NE(text.find(part), std::string::npos) << part;
    }
    const auto version = RunTool(kTrace + " --version");
    EXPECT_EQ(version.exitCode, 0);
    ASSERT_EQ(version.lines.size(), 1U);
    EXPECT_EQ(version.lines[0].rfind("korvex-trace ", 0), 0U);
}

// A small reader of value change dumps: the variables, then (time, name, value).
struct Vcd {
    std::map<std::string, std::string> names; // id -> name
    std::string timescale;
    std::vector<std::tuple<uint64_t, std::string, char>> changes;
};

Vcd ReadVcd(const std::string& path) {
    Vcd vcd;
    std::ifstream in(path);
    std::string token;
    uint64_t now = 0;
    bool definitions = true;
    while (in >> token) {
        if (definitions) {
            if (token == "$var") {
                std::string type, size, id, name;
                in >> type >> size >> id >> name;
                vcd.names[id] = name;
            } else if (token == "$timescale") {
                std::string unit;
                in >> vcd.timescale >> unit;
                vcd.timescale += " " + unit;
            } else if (token == "$enddefinitions") {
                definitions = false;
            }
        } else if (token[0] == '#') {
            now = std::stoull(token.substr(1));
        } else if ((token[0] == '0' || token[0] == '1') && token.size() == 2 && now > 0) {
            vcd.changes.emplace_back(now, vcd.names.at(token.substr(1)), token[0]);
        } else if ((token[0] == '0' || token[0] == '1') && token.size() == 2) {
            vcd.changes.emplace_back(0, vcd.names.at(token.substr(1)), token[0]);
        }
    }
    return vcd;
}

TEST(TraceTool, VcdOfAnEraseOpensInAReader) {
    testing::TempDir dir;
    const std::string file = dir.Path("erase.vcd");
    const auto plain = RunTool(kTrace + " erase");
    const auto result = RunTool(kTrace + " --vcd '" + file + "' erase");
    EXPECT_EQ(result.lines, plain.lines); // the text trace is unchanged
    const Vcd vcd = ReadVcd(file);
    EXPECT_EQ(vcd.timescale, "1 ns");
    std::set<std::string> names;
    for (const auto& [id, name] : vcd.names) {
        names.insert(name);
    }
    EXPECT_EQ(names, (std::set<std::string>{"clock", "data_to_chip", "data_read", "run_line",
                                            "programming_voltage"}));
    using Change = std::tuple<uint64_t, std::string, char>;
    ASSERT_GE(vcd.changes.size(), 10U);
    // Initial values, then: control 1 pulls the data line low at once; data 2 after
    // two more port operations and one delay unit; data 0AH one unit later; the
    // first clock after 75 units and the first bit's control write.
    const std::vector<Change> first(vcd.changes.begin() + 5, vcd.changes.begin() + 10);
    EXPECT_EQ(first, (std::vector<Change>{{0, "data_to_chip", '0'},
                                          {3250, "run_line", '1'},
                                          {4500, "programming_voltage", '1'},
                                          {25500, "clock", '1'},
                                          {26500, "clock", '0'}}));
}

TEST(TraceTool, RefusesBadCommandLines) {
    for (const char* args :
         {"", "--lpt 3 erase", "--delay 101 erase", "--delay -1 erase", "--target foo erase",
          "--status 1G erase", "--bogus erase", "erase extra", "flash", "program", "--vcd"}) {
        const auto result = RunTool(kTrace + " " + args + " 2>/dev/null");
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_TRUE(result.lines.empty()) << args;
    }
}

} // namespace
} // namespace korvex
