// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on a GPIO chip's lines, with the stand-in playing the kernel's
// GPIO character device under the real libgpiod: program, verify and read; a
// line another program holds; a refused open; the line test, and Ctrl+C in it.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

namespace korvex {
namespace {

using testing::Joined;
using testing::RunToolWithErrors;
using Lines = std::vector<std::string>;

const std::string kStandIn = KORVEX_STANDIN_PATH;
const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";

// A Raspberry Pi's way: data in and out on one line, Vdd through an inverting
// transistor; and one with data in on a line of its own and Vpp inverted.
const std::string kOneDataLine = "# a Pi\nclock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\n"
                                 "vdd = ~17\n";
const std::string kTwoDataLines = "clock = 11\ndata-out = 9\ndata-in = 10\nvpp = ~22\nvdd = 27\n"
                                  "pgm = 5\n";

class ThroughGpio : public ::testing::Test {
protected:
    // korvex-cli with the stand-in, its board wired as `board`, the adapter
    // file `adapter` given to --adapter.
    testing::ToolResult Run(const std::string& arguments, const std::string& fault = "",
                            const std::string& board = kOneDataLine,
                            const std::string& adapter = kOneDataLine) {
        const std::string boardFile = dir.Write("board.conf", board);
        const std::string adapterFile = dir.Write("adapter.conf", adapter);
        return RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" +
                                 dir.Path("") + "' KORVEX_STANDIN_GPIO_ADAPTER='" + boardFile +
                                 "' KORVEX_STANDIN_FAULT='" + fault + "' " + kCli +
                                 " -p gpio:gpiochip0 --adapter '" + adapterFile + "' " + arguments);
    }
    // What the board's chip saw up to the moment korvex-cli gave its lines back.
    Lines SeenUntilRelease() {
        Lines seen = testing::SplitLines(testing::Slurp(dir.Path("gpiochip0.lines")));
        seen.erase(std::find(seen.begin(), seen.end(), "release"), seen.end());
        return seen;
    }
    testing::TempDir dir;
};

TEST_F(ThroughGpio, ProgramVerifyAndReadOnEitherWiring) {
    for (const std::string& wiring : {kOneDataLine, kTwoDataLines}) {
        std::remove(dir.Path("gpiochip0.hex").c_str());
        const auto programmed = Run("program '" + kFixture + "'", "", wiring, wiring);
        ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
        EXPECT_EQ(programmed.errLines,
                  (Lines{"korvex-cli: programmed 33 words and verified them; the data EEPROM "
                         "was erased and written from the file; checksum EE19H"}));
        auto chip = testing::ReferenceWords(dir.Path("gpiochip0.hex"));
        chip.erase(0x2006);
        auto file = testing::ReferenceWords(kFixture);
        for (auto& [address, word] : file) {
            word = static_cast<uint16_t>(address >= 0x2100 ? word & 0xFF : word & 0x3FFF);
        }
        EXPECT_EQ(chip, file);
        EXPECT_EQ(Run("verify '" + kFixture + "'", "", wiring, wiring).exitCode, 0);
        const auto read = Run("read '" + dir.Path("copy.hex") + "'", "", wiring, wiring);
        EXPECT_EQ(read.exitCode, 0) << Joined(read.errLines);
        EXPECT_EQ(testing::Slurp(dir.Path("copy.hex")), testing::Slurp(kFixture));
    }
}

// Driven with the other wiring, the board's chip does not answer.
TEST_F(ThroughGpio, AnotherWiringReachesNoChip) {
    const auto result = Run("id", "", kTwoDataLines, kOneDataLine);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(Joined(result.errLines).find("korvex-cli: "), std::string::npos);
}

struct GpioFault {
    const char* fault;
    std::string adapter;
    std::vector<std::string> said;
};

void PrintTo(const GpioFault& c, std::ostream* out) {
    *out << c.fault;
}

class GpioRefusal : public ThroughGpio, public ::testing::WithParamInterface<GpioFault> {};

TEST_P(GpioRefusal, SaysWhatStandsInTheWayAndGivesStatus3) {
    const auto result =
        Run("program '" + kFixture + "'", GetParam().fault, kOneDataLine, GetParam().adapter);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.lines.empty());
    const std::string said = Joined(result.errLines);
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in:\n" << said;
    }
    // The chip never had its supply: nothing reached it.
    for (const std::string& seen : SeenUntilRelease()) {
        EXPECT_EQ(seen[0], '0') << seen;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GpioRefusal,
    ::testing::Values(
        GpioFault{"held:4",
                  kOneDataLine,
                  {"line 4 of gpiochip0 (Vpp) is in use by \"spi0 CS0\"", "free it"}},
        GpioFault{"eacces",
                  kOneDataLine,
                  {"No permission to open /dev/gpiochip0",
                   "Add yourself to the group that owns it (often gpio", "log in again"}},
        GpioFault{"absent", kOneDataLine, {"There is no GPIO chip /dev/gpiochip0"}},
        GpioFault{"none",
                  "clock = 60\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n",
                  {"line 60 of gpiochip0 (clock) does not exist: gpiochip0 has 54 lines"}}),
    [](const auto& info) {
        std::string name = info.param.fault;
        return name.substr(0, name.find(':'));
    });

// The line test on the board: what its chip sees, each line on then off in
// order (Vdd, Vpp, clock, data), the loopback of the shared data line, and
// everything off with the data line released before the lines are given back.
TEST_F(ThroughGpio, LinesDrivesEachLineOnThenOff) {
    const auto result = Run("lines --hold 0");
    ASSERT_EQ(result.exitCode, 0) << Joined(result.errLines);
    ASSERT_EQ(result.lines.size(), 9U);
    EXPECT_EQ(result.lines[0], "Vdd on: line 17 of gpiochip0 low (inverted) → VDD (pins 11 and 32 "
                               "of a PIC16F877) should read about 5 V");
    EXPECT_EQ(SeenUntilRelease(), (Lines{"0001", "0000", "1000", "0000", "0100", "0000", "0010",
                                         "0000", "0001", "0000", "0001", "0000", "0001"}));
}

// Ctrl+C during the test (the stand-in raises SIGINT after a number of set
// requests): the test stops at once with every line off and the data line
// released, and the exit status says so.
TEST_F(ThroughGpio, CtrlCInTheLineTestLeavesEveryLineOff) {
    for (const char* after : {"sigint:1", "sigint:4", "sigint:8"}) {
        const auto result = Run("lines --hold 0", after);
        EXPECT_EQ(result.exitCode, 130) << after;
        ASSERT_FALSE(result.errLines.empty());
        EXPECT_EQ(result.errLines.back(), "korvex-cli: interrupted: every line is off");
        const Lines seen = SeenUntilRelease();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "0001") << after;
    }
}

} // namespace
} // namespace korvex
