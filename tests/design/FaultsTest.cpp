// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Program on a simulated bench that fails as real ones do: each
// fault ends the run as the window reports it.
#include "Faults.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "PortLines.h"
#include "ProgramCommand.h"
#include "SimClock.h"
#include "TempDir.h"
#include "TraceView.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

struct FaultCase {
    const char* fault;
    int32_t delay;
    std::string lastMessage;
    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.fault; }
};

class WindowProgramWithFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(WindowProgramWithFault, EndsAsTheWindowReportsIt) {
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    NoWaits none;
    sim::SimClock clock(&none);
    adapter.SetClock(&clock);
    sim::FaultSet faults;
    std::string error;
    ASSERT_TRUE(sim::AddFault(faults, GetParam().fault, error)) << error;
    sim::ApplyFaults(faults, adapter, chip);
    ScopedPort installed(&adapter, &clock);

    TraceLines events;
    TraceView view(events.Sink(), KORVEX_FIXTURES_DIR "/blink-inhx32.hex", 1, GetParam().delay);
    auto state = std::make_unique<ProgrammerState>();
    ASSERT_TRUE(OpenHexFile(*state, view));
    ProgrammingRun(*state, view).SpeedButton1Click();
    EXPECT_EQ(events.lines.back(), GetParam().lastMessage);
}

const std::string kVerifyAt0000 =
    "message Verify error ! at Address 0000H\\n\\rPlease change Delay";
const std::string kDone = "message Down load data 23 words complete";

INSTANTIATE_TEST_SUITE_P(
    Faults, WindowProgramWithFault,
    ::testing::Values(FaultCase{"absent", 1, kVerifyAt0000},
                      FaultCase{"unpowered", 1, kVerifyAt0000},
                      FaultCase{"no-vpp", 1, kVerifyAt0000}, FaultCase{"slow:1", 0, kVerifyAt0000},
                      FaultCase{"slow:1", 1, kDone}, FaultCase{"slow:4", 3, kVerifyAt0000},
                      FaultCase{"slow:4", 4, kDone},
                      // A worst-case part needs the longest programming time,
                      // 4 ms; the window's design waits 2 ms.
                      FaultCase{"slow", 1, kVerifyAt0000},
                      FaultCase{"stuck:0004", 1,
                                "message Verify error ! at Address 0004H\\n\\rPlease change Delay"},
                      // The run's erase clears the protection first.
                      FaultCase{"protected", 1, kDone},
                      // The device ID plays no part in the window's run.
                      FaultCase{"device:0E20", 1, kDone}),
    [](const auto& info) {
        std::string name = info.param.fault;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) {
                c = '_';
            }
        }
        return name + "_Delay" + std::to_string(info.param.delay);
    });

TEST(FaultNames, AreCheckedAndCombine) {
    sim::FaultSet set;
    std::string error;
    for (const char* name :
         {"absent", "slow:3", "slow", "stuck:1FFF", "stuck:0010", "device:0e20"}) {
        EXPECT_TRUE(sim::AddFault(set, name, error)) << name << ": " << error;
    }
    EXPECT_TRUE(set.adapter.absent);
    EXPECT_EQ(set.slow, 3U);
    EXPECT_TRUE(set.worstCase);
    EXPECT_EQ(set.stuck, (std::vector<uint16_t>{0x1FFF, 0x0010}));
    EXPECT_EQ(set.deviceId, uint16_t{0x0E20});
    for (const char* bad : {"", "Slow", "slow:", "slow:0", "slow:101", "slow:x", "stuck:8000",
                            "stuck:", "device:10000", "Absent", "absent ", "short"}) {
        EXPECT_FALSE(sim::AddFault(set, bad, error)) << bad;
        EXPECT_NE(error.find("unknown fault"), std::string::npos);
    }
}

} // namespace
} // namespace korvex
