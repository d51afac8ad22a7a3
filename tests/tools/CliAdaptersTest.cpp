// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli with other adapters: the built-in ones by name, a user's own by
// its file, a simulated board wired otherwise, and the line test; Korvex's own
// adapter, named or not, puts the window's traffic on the wire.
#include "ReplayedWire.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>

namespace korvex {
namespace {

using testing::Has;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kTrace = KORVEX_TRACE_PATH;
const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";
const Lines kBuiltIn = {"korvex",  "tait", "tait-7406", "p16pro40", "p16pro40-7407",
                        "propic2", "epic", "jdm",       "k8048",    "ft232r"};
// The GPIO ones after them: three rows each, the third where it is here.
const Lines kBuiltInGpio = {"raspberry-pi", "raspberry-pi-lvp"};
const std::size_t kUserRows = 2 * kBuiltIn.size() + 3 * kBuiltInGpio.size();

class CliAdapters : public ::testing::Test {
protected:
    // korvex-cli with its configuration folder in the test's own.
    testing::ToolResult Run(const std::string& arguments) {
        return RunToolWithErrors("XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " " + kCli + " " +
                                 arguments);
    }
    std::string UserAdapter(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(dir.Path("config/korvex/adapters"));
        return dir.Write("config/korvex/adapters/" + name + ".conf", text);
    }
    testing::TempDir dir;
};

TEST_F(CliAdapters, AdaptersListsEachWithItsPinsAndYourOwnAfterThem) {
    UserAdapter("bench", "# the bench's board\nvpp = ~5\nvdd = ~6\nclock = 3\ndata-out = 2\n"
                         "data-in = 10\n");
    UserAdapter("broken", "vpp = 11\n");
    const auto listed = Run("adapters");
    EXPECT_EQ(listed.exitCode, 0);
    ASSERT_EQ(listed.lines.size(), kUserRows + 4);
    EXPECT_EQ(
        listed.lines[0].rfind("korvex         run 3, vpp 5, clock 2, data-out 1, data-in 10", 0),
        0U);
    EXPECT_EQ(listed.lines[2], "tait           vdd ~4, vpp ~5, clock 3, data-out 2, data-in 10");
    EXPECT_NE(listed.lines[3].find("piklab"), std::string::npos);
    EXPECT_NE(listed.lines[3].find("WinPic"), std::string::npos);
    // The serial and FTDI boards say which port they are for.
    EXPECT_EQ(listed.lines[14], "jdm            vpp 3, clock 7, data-out 4, data-in 8");
    EXPECT_EQ(listed.lines[15].rfind("               serial port: JDM-class", 0), 0U);
    EXPECT_EQ(listed.lines[18], "ft232r         vdd ~2, vpp ~4, clock 0, data-out 1, data-in 3");
    EXPECT_EQ(listed.lines[19].rfind("               FTDI port: FT232R", 0), 0U);
    EXPECT_EQ(listed.lines[2 * kBuiltIn.size()],
              "raspberry-pi   on pinctrl-rp1, pinctrl-bcm2711 or pinctrl-bcm2835: vdd 27, vpp 17, "
              "clock 22, data-out 23, data-in 23");
    EXPECT_EQ(listed.lines[kUserRows],
              "bench          vdd ~6, vpp ~5, clock 3, data-out 2, data-in 10");
    EXPECT_EQ(listed.lines[kUserRows + 2], "broken         (cannot be used)");
    EXPECT_TRUE(Has(listed.errLines, "broken.conf: line 1: vpp: pin 11 (Busy) is a status pin"));

    const auto json = Run("--json adapters");
    ASSERT_EQ(json.lines.size(), 1U);
    const auto report = nlohmann::json::parse(json.lines[0]);
    ASSERT_EQ(report["adapters"].size(), kBuiltIn.size() + kBuiltInGpio.size() + 2);
    EXPECT_EQ(report["adapters"][1]["pins"]["vpp"], "~5");
    EXPECT_EQ(report["adapters"][1]["built_in"], true);
    EXPECT_EQ(report["adapters"][1]["port"], "parallel");
    EXPECT_EQ(report["adapters"][8]["port"], "serial");
    EXPECT_EQ(report["adapters"][9]["port"], "ftdi");

    // Completion gets the table's names and the user's, each one --adapter takes.
    const auto names = Run("--list adapters");
    Lines expected = kBuiltIn;
    expected.insert(expected.end(), kBuiltInGpio.begin(), kBuiltInGpio.end());
    expected.push_back("bench");
    expected.push_back("broken");
    EXPECT_EQ(names.lines, expected);
}

// Each built-in parallel-port adapter programs, verifies and reads a simulated
// chip whose board is wired as it is (the serial and FTDI boards do through
// their stand-ins).
TEST_F(CliAdapters, EveryBuiltInAdapterProgramsVerifiesAndReads) {
    const std::string expected = testing::Slurp(kFixture);
    for (const std::string& name : kBuiltIn) {
        if (name == "jdm" || name == "k8048" || name == "ft232r") {
            continue;
        }
        const std::string chip = Quote(dir.Path(name + ".hex"));
        const std::string with = " -q -p sim:" + chip + " --adapter " + name + " ";
        const auto programmed = Run(with + "program " + Quote(kFixture));
        ASSERT_EQ(programmed.exitCode, 0) << name << ": " << programmed.errLines.back();
        EXPECT_EQ(Run(with + "verify " + Quote(kFixture)).exitCode, 0) << name;
        const std::string copy = dir.Path(name + "-copy.hex");
        ASSERT_EQ(Run(with + "read " + Quote(copy)).exitCode, 0) << name;
        EXPECT_EQ(testing::Slurp(copy), expected) << name;
    }
}

// The PC drives a Tait, the board is Korvex's: as on a bench, no chip answers,
// and the cable check says which adapter the board looks like.
TEST_F(CliAdapters, AMismatchIsDiagnosedAsOnABench) {
    const auto programmed =
        Run("-p sim --adapter tait --sim-adapter korvex program " + Quote(kFixture));
    EXPECT_EQ(programmed.exitCode, 1);
    ASSERT_FALSE(programmed.errLines.empty());
    EXPECT_EQ(programmed.errLines.back(),
              "korvex-cli: wrong adapter? the data line does not follow data out (DB25 pin 2, the "
              "adapter tait's) but follows DB25 pin 1. The board looks like korvex (--adapter "
              "NAME).");
    const auto doctor = Run("-p sim --sim-adapter p16pro40 doctor");
    EXPECT_EQ(doctor.exitCode, 1);
    ASSERT_GE(doctor.lines.size(), 3U);
    EXPECT_EQ(doctor.lines[1].rfind("[fail] cable: wrong adapter? the data line does not follow "
                                    "data out (DB25 pin 1, the adapter korvex's) but follows DB25 "
                                    "pin 2.",
                                    0),
              0U)
        << doctor.lines[1];
    EXPECT_EQ(doctor.lines.back().rfind("[note] lines: korvex-cli lines", 0), 0U);
    // The same board named rightly answers.
    EXPECT_EQ(Run("-p sim --adapter p16pro40 --sim-adapter p16pro40 doctor").exitCode, 0);
}

// An adapter of your own: by its file's path, or by its name in the folder.
TEST_F(CliAdapters, YourOwnAdapterByItsFileOrItsName) {
    const std::string text = "name = swapped\nvpp = ~5\nvdd = ~4\nclock = 2\ndata-out = 3\n"
                             "data-in = 10\npgm = 6\n";
    const std::string file = dir.Write("swapped.conf", text);
    UserAdapter("swapped", text);
    const std::string chip = Quote(dir.Path("chip.hex"));
    const auto byPath =
        Run("--json -p sim:" + chip + " --adapter " + Quote(file) + " program " + Quote(kFixture));
    ASSERT_EQ(byPath.exitCode, 0) << byPath.lines.at(0);
    EXPECT_EQ(nlohmann::json::parse(byPath.lines.at(0))["adapter"], "swapped");
    EXPECT_EQ(Run("-p sim:" + chip + " --adapter swapped verify " + Quote(kFixture)).exitCode, 0);
    // Driven as a Tait, the board with clock and data swapped does not answer.
    EXPECT_EQ(Run("-p sim --adapter tait --sim-adapter swapped id").exitCode, 1);
}

struct BadAdapter {
    const char* name;
    std::string text;
    std::string error; // after "korvex-cli: FILE: "
};

void PrintTo(const BadAdapter& c, std::ostream* out) {
    *out << c.name;
}

class CliBadAdapter : public CliAdapters, public ::testing::WithParamInterface<BadAdapter> {};

// A bad file is refused before the port is touched, naming its line.
TEST_P(CliBadAdapter, IsRefusedWithItsLineNumberBeforeThePortIsTouched) {
    const std::string file = dir.Write("bad.conf", GetParam().text);
    const std::string trace = dir.Path("trace");
    const auto result =
        Run("-p sim --trace " + Quote(trace) + " --adapter " + Quote(file) + " erase");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_TRUE(result.lines.empty());
    EXPECT_EQ(result.errLines, (Lines{"korvex-cli: " + file + ": " + GetParam().error}));
    EXPECT_EQ(testing::Slurp(trace), "");
    const auto json = Run("--json -p sim --adapter " + Quote(file) + " erase");
    ASSERT_EQ(json.lines.size(), 1U);
    EXPECT_EQ(nlohmann::json::parse(json.lines[0])["outcome"], "bad-file");
}

INSTANTIATE_TEST_SUITE_P(
    Files, CliBadAdapter,
    ::testing::Values(
        BadAdapter{"UnknownKey", "vpp = ~5\nvdd = ~4\nclk = 3\n",
                   "line 3: unknown key 'clk' (the keys are name, run, vdd, vpp, mclr, pgm, clock, "
                   "data-out, data-dir and data-in)"},
        BadAdapter{"PinUsedTwice", "vpp = ~5\nvdd = ~4\nclock = 3\ndata-out = 3\n",
                   "line 4: data-out: pin 3 is already clock (line 3)"},
        BadAdapter{"InputPinAsAnOutput", "# Tait\nvpp = ~5\nvdd = ~4\nclock = 10\n",
                   "line 4: clock: pin 10 (nAck) is a status pin, which the port can only read: "
                   "outputs go on pins 1-9, 14, 16 and 17"},
        BadAdapter{"BadPolarityMark", "vpp = ~5\nvdd = -4\n",
                   "line 2: vdd: '-4' is not a pin: write ~4 for an inverted pin"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CliAdapters, WrongNamesAndCombinationsAreUsageErrors) {
    const std::pair<std::string, std::string> cases[] = {
        {"-p sim --adapter taitt erase", "--adapter: no adapter is called taitt"},
        {"--sim-adapter tait erase", "--sim-adapter: it wires the simulated board: use -p sim"},
        {"-p sim --sim-adapter nowhere erase", "--sim-adapter: no adapter is called nowhere"},
        {"-p gpio: erase", "gpio: needs a GPIO chip after the colon"},
        {"lines --hold 1000", "a hold is a number of seconds from 0 to 600"},
    };
    for (const auto& [arguments, said] : cases) {
        const auto result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_TRUE(Has(result.errLines, said)) << arguments << ": " << result.errLines.at(0);
    }
    // A built-in adapter is for one kind of port: a parallel one on a GPIO
    // chip, or none at all (korvex, the default), is a mistake of the command
    // line, and so is a GPIO one on a parallel port.
    const std::pair<std::string, std::string> gpioCases[] = {
        {"-p gpio:gpiochip0 --adapter tait erase",
         "--adapter tait is a parallel-port adapter; -p gpio needs an adapter on a GPIO chip's "
         "lines (the built-in ones are raspberry-pi and raspberry-pi-lvp, or give an adapter "
         "file)"},
        {"-p gpio:gpiochip0 erase",
         "-p gpio:gpiochip0 needs --adapter with an adapter on a GPIO chip's lines (the "
         "built-in ones are raspberry-pi and raspberry-pi-lvp, or give an adapter file); "
         "korvex, the default adapter, is on a parallel port"},
        {"-p gpio erase", "-p gpio needs --adapter with an adapter on a GPIO chip's lines"},
        {"-p lpt1 --adapter raspberry-pi erase",
         "--adapter raspberry-pi is on a GPIO chip's lines: use it with -p gpio"},
    };
    for (const auto& [arguments, said] : gpioCases) {
        const auto gpio = Run(arguments);
        EXPECT_EQ(gpio.exitCode, 2) << arguments;
        EXPECT_TRUE(Has(gpio.errLines, said))
            << arguments << ": " << testing::Joined(gpio.errLines);
        const auto json = RunTool(kCli + " --json " + arguments);
        ASSERT_FALSE(json.lines.empty()) << arguments;
        EXPECT_EQ(nlohmann::json::parse(json.lines[0])["outcome"], "usage-error") << arguments;
    }
}

// Korvex's own adapter, by name or as a file of its pins, writes exactly what
// the default does, and that writes the words of the window's Program (each
// memory in its order, CliTest.cpp) into a chip that then holds the same.
TEST_F(CliAdapters, KorvexsOwnAdapterWritesTheWindowsWords) {
    const std::string file = dir.Write("mine.conf", "run = 3\nvpp = 5\nclock = 2\ndata-out = 1\n"
                                                    "data-in = 10\n");
    Lines window;
    for (const std::string& line :
         RunTool(kTrace + " --delay 1 program " + Quote(kFixture)).lines) {
        for (const char* kind : {"out ", "in ", "spin ", "sleep "}) {
            if (line.rfind(kind, 0) == 0) {
                window.push_back(line);
            }
        }
    }
    ASSERT_GT(window.size(), 1000U);
    const testing::ReplayedWire windows = testing::ReplayWire(window);
    std::string first;
    for (const std::string& adapter :
         {std::string(), std::string("--adapter korvex"), "--adapter " + Quote(file)}) {
        const std::string trace = dir.Path("trace");
        ASSERT_EQ(Run("-q -p sim --device PIC16F877 " + adapter + " --trace " + Quote(trace) +
                      " program " + Quote(kFixture))
                      .exitCode,
                  0)
            << adapter;
        const std::string wire = testing::Slurp(trace);
        if (first.empty()) {
            first = wire;
        }
        EXPECT_EQ(wire, first) << adapter;
        const testing::ReplayedWire cli = testing::ReplayWire(testing::SplitLines(wire));
        EXPECT_EQ(cli.memory, windows.memory) << adapter;
        for (const char* region : {"pm", "ee", "cfg"}) {
            EXPECT_EQ(WritesTo(cli, region), WritesTo(windows, region)) << region << adapter;
        }
    }
}

// The line test on the simulated adapter: each of Korvex's lines high, then
// low, in order (the trace's writes, as Korvex's wiring has them), then the
// loopback; everything off at the end.
TEST_F(CliAdapters, LinesDrivesEachLineHighThenLowInOrder) {
    const std::string trace = dir.Path("trace");
    const auto result = Run("-p sim --trace " + Quote(trace) + " lines --hold 2");
    EXPECT_EQ(result.exitCode, 0) << result.errLines.back();
    ASSERT_EQ(result.lines.size(), 9U);
    EXPECT_EQ(result.lines[2], "Vpp on: DB25 pin 5 high → MCLR (pin 1 of a PIC16F877) should read "
                               "about 13 V");
    EXPECT_EQ(result.lines[8], "[ ok ] loopback: data in (DB25 pin 10) follows data out (DB25 pin "
                               "1): 8 of 8 reads agree");
    Lines writes;
    for (const std::string& line : testing::SplitLines(testing::Slurp(trace))) {
        if (line.rfind("out ", 0) == 0 || line.rfind("sleep ", 0) == 0) {
            writes.push_back(line);
        }
    }
    // Everything off (data low), then each line on and off, held 2 s each in
    // tenths; the data register holds run (02), Vpp (08) and the clock (01).
    Lines expected = {"out 378 00", "out 37A 01"};
    const Lines hold(20, "sleep 100");
    for (const auto& [data, control] :
         {std::pair("02", "01"), {"08", "01"}, {"01", "01"}, {"00", "00"}}) {
        expected.push_back(std::string("out 378 ") + data);
        expected.push_back(std::string("out 37A ") + control);
        expected.insert(expected.end(), hold.begin(), hold.end());
        expected.push_back("out 378 00");
        expected.push_back("out 37A 01");
        expected.insert(expected.end(), hold.begin(), hold.end());
    }
    ASSERT_GE(writes.size(), expected.size());
    EXPECT_EQ(Lines(writes.begin(), writes.begin() + static_cast<std::ptrdiff_t>(expected.size())),
              expected);
    // The end: everything off, the data line released.
    EXPECT_EQ(Lines(writes.end() - 3, writes.end()),
              (Lines{"out 378 00", "out 37A 01", "out 37A 00"}));
}

} // namespace
} // namespace korvex
