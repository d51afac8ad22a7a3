// SPDX-License-Identifier: GPL-3.0-or-later
// What korvex-cli asks of a GPIO chip. The stand-in holds it to the requests
// of the kernel interface its libgpiod uses (any other ends the probe with
// status 97). And the cost of a bit: with libgpiod 2 one request holds every
// line and a step is one ioctl whatever it changes; with 1.6 each line is a
// request of its own, set one ioctl a line. Counted from the stand-in's
// record, never timed.
#include "GpioBench.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <linux/gpio.h>
#include <span>

namespace korvex {
namespace {

using testing::Joined;

const std::string kProbe = KORVEX_PROBE_PATH;
const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";

// The probe's one request on /dev/gpiochip0, with the stand-in answering `uapi`.
testing::ToolResult Probe(int uapi, unsigned long request) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", request);
    return testing::RunToolWithErrors("KORVEX_STANDIN_GPIO_UAPI=" + std::to_string(uapi) +
                                      " LD_PRELOAD='" + testing::kGpioStandIn + "' " + kProbe +
                                      " gpio " + text);
}

struct Interface {
    int uapi;
    std::vector<unsigned long> answered; // with the probe's zeroed argument
    std::vector<unsigned long> refused;
};

void PrintTo(const Interface& c, std::ostream* out) {
    *out << "v" << c.uapi;
}

class GpioInterface : public ::testing::TestWithParam<Interface> {};

TEST_P(GpioInterface, RefusesEveryRequestKorvexMustNotMake) {
    for (unsigned long request : GetParam().answered) {
        EXPECT_EQ(Probe(GetParam().uapi, request).exitCode, 0) << std::hex << request;
    }
    for (unsigned long request : GetParam().refused) {
        const auto result = Probe(GetParam().uapi, request);
        EXPECT_EQ(result.exitCode, 97) << std::hex << request;
        ASSERT_FALSE(result.errLines.empty());
        EXPECT_EQ(result.errLines[0].rfind("kernel stand-in: ", 0), 0U);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Interfaces, GpioInterface,
    ::testing::Values(
        // libgpiod 1.6: the first interface; no events, no watches, nothing of the second.
        Interface{1,
                  {GPIO_GET_CHIPINFO_IOCTL, GPIO_GET_LINEINFO_IOCTL},
                  {GPIO_GET_LINEEVENT_IOCTL, GPIO_GET_LINEINFO_WATCH_IOCTL, GPIO_V2_GET_LINE_IOCTL,
                   GPIO_V2_GET_LINEINFO_IOCTL,
                   _IOR(0xB4, 0x01, unsigned int),     // the chip's info with another size
                   GPIOHANDLE_SET_LINE_VALUES_IOCTL}}, // a request's, on the chip
        // libgpiod 2: the second, and the chip info both share; nothing of the first.
        Interface{2,
                  {GPIO_GET_CHIPINFO_IOCTL, GPIO_V2_GET_LINEINFO_IOCTL},
                  {GPIO_GET_LINEINFO_IOCTL, GPIO_GET_LINEHANDLE_IOCTL,
                   GPIO_V2_GET_LINEINFO_WATCH_IOCTL, GPIO_GET_LINEINFO_UNWATCH_IOCTL,
                   _IOWR(0xB4, 0x05, gpioline_info),       // line info with the first's size
                   _IOR(0xB4, 0x07, gpio_v2_line_request), // a line request only read
                   GPIO_V2_LINE_SET_VALUES_IOCTL}}),       // a request's, on the chip
    [](const auto& info) { return "V" + std::to_string(info.param.uapi); });

// Programming a chip: how many requests hold the lines, how many ioctls a
// clocked bit costs, and that no ioctl is spent on a line that did not
// change, from the trace's changes of line levels and the stand-in's count.
// (Korvex's steps mostly change one line: the data, or the clock's edge; the
// bit costs the same ioctls with either libgpiod.)
TEST(GpioRequests, OneRequestForAllLinesWithLibgpiod2AndOneALineWith16) {
    testing::GpioBench bench;
    const std::string trace = bench.dir.Path("trace");
    const auto programmed = bench.Cli("--trace '" + trace + "' program '" + kFixture + "'");
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    auto counts = bench.Ioctls(); // [] for a count the stand-in did not write: 0
    long changes = 0;             // "gpio 3 1": a line set to a level
    long inputs = 0;              // "gpio 2 input": the data line given to the chip
    for (const std::string& line : testing::SplitLines(testing::Slurp(trace))) {
        if (line.rfind("gpio ", 0) != 0) {
            continue;
        }
        const bool level = line.size() > 2 && line[line.size() - 2] == ' ' &&
                           (line.back() == '0' || line.back() == '1') &&
                           line.find(" in ") == std::string::npos;
        changes += level ? 1 : 0;
        inputs += line.find(" input") != std::string::npos ? 1 : 0;
    }
    ASSERT_GT(counts["clocks"], 1000);
    // Every set or direction change is a change of the trace's: none is wasted.
    const long writes = counts["sets"] + counts["configs"];
    EXPECT_LE(writes, changes + inputs);
    // A bit: its data, the clock's two edges, and a read where the chip answers.
    const long perBit = 3;
    EXPECT_LE(counts["sets"] + counts["configs"] + counts["gets"], perBit * counts["clocks"]);
    if (testing::kLibgpiod2) {
        EXPECT_EQ(counts["requests"], 1); // every line in one request
    } else {
        EXPECT_EQ(counts["requests"], 4);    // one a line: Vdd, Vpp, clock, data
        EXPECT_EQ(writes, changes + inputs); // one ioctl a line
    }
}

} // namespace
} // namespace korvex
