// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on a GPIO chip's lines, with the stand-in playing the kernel's
// GPIO character device under the real libgpiod (1.6 or 2, as built): program,
// verify and read; a line another program holds, named with its holder; a
// refused open, with the group to join; the doctor's cable check; the line
// test, and Ctrl+C in it.
#include "GpioBench.h"
#include "ReferenceHex.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace korvex {
namespace {

using testing::GpioSetUp;
using testing::Joined;
using Lines = std::vector<std::string>;

const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";

class ThroughGpio : public ::testing::Test, protected testing::GpioBench {};

TEST_F(ThroughGpio, ProgramVerifyAndReadOnEitherWiring) {
    for (const std::string& wiring : {testing::kOneDataLine, testing::kTwoDataLines}) {
        std::remove(dir.Path("gpiochip0.hex").c_str());
        const GpioSetUp set{.board = wiring, .adapter = wiring};
        const auto programmed = Cli("program '" + kFixture + "'", set);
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
        EXPECT_EQ(Cli("verify '" + kFixture + "'", set).exitCode, 0);
        const auto read = Cli("read '" + dir.Path("copy.hex") + "'", set);
        EXPECT_EQ(read.exitCode, 0) << Joined(read.errLines);
        EXPECT_EQ(testing::Slurp(dir.Path("copy.hex")), testing::Slurp(kFixture));
    }
}

// Driven with the other wiring, the board's chip does not answer.
TEST_F(ThroughGpio, AnotherWiringReachesNoChip) {
    const auto result = Cli("id", {.board = testing::kTwoDataLines});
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
    for (const char* command : {"program", "doctor"}) {
        const bool doctor = std::string(command) == "doctor";
        const auto result = Cli(doctor ? "doctor" : "program '" + kFixture + "'",
                                {.fault = GetParam().fault, .adapter = GetParam().adapter});
        EXPECT_EQ(result.exitCode, 3) << command;
        const std::string said = Joined(result.errLines);
        for (const std::string& part : GetParam().said) {
            EXPECT_NE(said.find(part), std::string::npos) << part << " in:\n" << said;
        }
        // The doctor names the refusal as its port check's.
        if (doctor) {
            ASSERT_FALSE(result.lines.empty());
            EXPECT_EQ(result.lines[0].rfind("[fail] port: ", 0), 0U) << result.lines[0];
        } else {
            EXPECT_TRUE(result.lines.empty());
        }
        // The chip never had its supply: nothing reached it.
        for (const std::string& seen : SeenUntilRelease()) {
            EXPECT_EQ(seen[0], '0') << seen;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, GpioRefusal,
    ::testing::Values(
        GpioFault{
            "held:4",
            testing::kOneDataLine,
            {"the Vpp line, GPIO4 (line 4 of gpiochip0), is in use by \"spi0 CS0\": free it"}},
        // The stand-in's chips belong to plugdev, which the test's user is not in.
        GpioFault{"eacces",
                  testing::kOneDataLine,
                  {"No permission to open /dev/gpiochip0: it belongs to the group plugdev, which "
                   "you are not in. Join it with: sudo usermod -aG plugdev $USER, then log out "
                   "and in again"}},
        GpioFault{"absent", testing::kOneDataLine, {"There is no GPIO chip /dev/gpiochip0"}},
        GpioFault{"none",
                  "clock = 60\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n",
                  {"line 60 of gpiochip0 (clock) does not exist: gpiochip0 has 54 lines"}}),
    [](const auto& info) {
        std::string name = info.param.fault;
        return name.substr(0, name.find(':'));
    });

// The doctor on the board: the port check says where each line is, the
// cable check passes, the chip answers; on a board wired otherwise the
// cable check fails, with nothing written to the chip.
TEST_F(ThroughGpio, DoctorChecksTheCableOnTheChipsLines) {
    const auto healthy = Cli("doctor");
    EXPECT_EQ(healthy.exitCode, 0) << Joined(healthy.lines) << Joined(healthy.errLines);
    ASSERT_GE(healthy.lines.size(), 3U);
    EXPECT_EQ(healthy.lines[0],
              "[ ok ] port: the GPIO chip gpiochip0 (korvex stand-in) can be used: Vdd ~GPIO17 "
              "(line 17 of gpiochip0); Vpp GPIO4 (line 4 of gpiochip0); clock GPIO3 (line 3 of "
              "gpiochip0); data (out and in) GPIO2 (line 2 of gpiochip0)");
    EXPECT_EQ(healthy.lines[1].rfind("[ ok ] cable: the data line follows the PC", 0), 0U)
        << healthy.lines[1];
    EXPECT_EQ(healthy.lines[2].rfind("[ ok ] chip: a chip answers at Delay 1", 0), 0U)
        << healthy.lines[2];

    const auto miswired = Cli("doctor", {.board = testing::kTwoDataLines});
    EXPECT_EQ(miswired.exitCode, 1);
    ASSERT_GE(miswired.lines.size(), 2U);
    EXPECT_EQ(miswired.lines[1].rfind("[fail] cable: the data line stays low even when the PC "
                                      "lets go",
                                      0),
              0U)
        << miswired.lines[1];
}

// The line test on the board: what its chip sees, each line on then off in
// order (Vdd, Vpp, clock, data), the loopback of the shared data line, and
// everything off with the data line released before the lines are given back.
TEST_F(ThroughGpio, LinesDrivesEachLineOnThenOff) {
    const auto result = Cli("lines --hold 0");
    ASSERT_EQ(result.exitCode, 0) << Joined(result.errLines);
    ASSERT_EQ(result.lines.size(), 9U);
    EXPECT_EQ(result.lines[0], "Vdd on: GPIO17 (line 17 of gpiochip0) low (inverted) → VDD (pins "
                               "11 and 32 of a PIC16F877) should read about 5 V");
    EXPECT_EQ(result.lines[8], "[ ok ] loopback: data in is data out's own line (GPIO2 (line 2 "
                               "of gpiochip0)): released, it reads high, as its pull-up holds it");
    Lines steps = {"0000", "1000", "0000", "0100", "0000", "0010",
                   "0000", "0001", "0000", "0001", "0000", "0001"};
    if (!testing::kLibgpiod2) {
        // libgpiod 1.6 requests a line at a time: for a moment the data line
        // is not yet held low.
        steps.insert(steps.begin(), "0001");
    }
    EXPECT_EQ(SeenUntilRelease(), steps);
}

// Ctrl+C during the test (the stand-in raises SIGINT after a number of set
// requests): the test stops at once with every line off and the data line
// released, and the exit status says so.
TEST_F(ThroughGpio, CtrlCInTheLineTestLeavesEveryLineOff) {
    for (const char* after : {"sigint:1", "sigint:4", "sigint:8"}) {
        const auto result = Cli("lines --hold 0", {.fault = after});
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
