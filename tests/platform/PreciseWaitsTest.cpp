// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreciseWaits.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "PortCommands.h"
#include "ProgramCommand.h"
#include "RecordedWire.h"
#include "TraceView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sched.h>

namespace korvex {
namespace {

using platform::PreciseWaits;
using platform::SchedulingPolicy;

// Records what is asked of the thread's scheduling; refuses the real-time
// policy when told to, as the system does without the rights.
class FakeScheduling : public platform::Scheduling {
public:
    SchedulingPolicy Current() override { return current; }
    bool Set(const SchedulingPolicy& policy) override {
        calls.push_back(policy);
        if (policy.policy == SCHED_FIFO && refuseRealtime) {
            return false;
        }
        current = policy;
        return true;
    }
    SchedulingPolicy current{SCHED_OTHER, 0};
    bool refuseRealtime = false;
    std::vector<SchedulingPolicy> calls;
};

const SchedulingPolicy kNormal{SCHED_OTHER, 0};
const SchedulingPolicy kRealtime{SCHED_FIFO, 1};

// Never short, however the wait is split between sleeping and watching the clock.
TEST(PreciseWaits, WaitIsNeverShortWhateverTheMargin) {
    for (int64_t margin : {int64_t{0}, PreciseWaits::kShortestMarginNs,
                           PreciseWaits::kLongestMarginNs, int64_t{5'000'000}}) {
        PreciseWaits waits(nullptr, margin);
        for (uint32_t ms : {0U, 1U, 2U, 2U, 10U, 12U}) {
            const auto start = std::chrono::steady_clock::now();
            waits.SleepMilliseconds(ms);
            EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(ms))
                << ms << " ms with a margin of " << margin << " ns";
        }
        EXPECT_GE(waits.MarginNs(), PreciseWaits::kShortestMarginNs);
        EXPECT_LE(waits.MarginNs(), PreciseWaits::kLongestMarginNs);
    }
}

// A run against the simulated waits' real timing, its ending chosen by the target.
class CommandPolicy : public ::testing::Test {
protected:
    CommandPolicy() : waits(&scheduling) { scheduling.current = kNormal; }

    RunOutcome Program(const std::string& text, uint8_t status) {
        WireRecorder recorder(
            nullptr, [](std::string_view) {}, status);
        ScopedPort installed(&recorder, &waits);
        auto state = testing::StartupState(0);
        LoadText(*state, text);
        TraceView view([](std::string_view) {}, "", 1, 0);
        ProgrammingRun run(*state, view);
        run.SpeedButton1Click();
        EXPECT_FALSE(waits.Raised());
        return run.Outcome();
    }

    FakeScheduling scheduling;
    PreciseWaits waits;
};

TEST_F(CommandPolicy, RaisedForTheRunAndRestoredWhenItCompletes) {
    EXPECT_EQ(Program(":020000000000FE\r\n:00000001FF\r\n", 0x00), RunOutcome::Completed);
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime, kNormal}));
    EXPECT_EQ(scheduling.current, kNormal);
}

TEST_F(CommandPolicy, RestoredWhenTheRunStopsWithAnError) {
    // Every bit reads back 0: the word 0001H fails its verify.
    EXPECT_EQ(Program(":020000000100FD\r\n:00000001FF\r\n", 0x00), RunOutcome::VerifyFailed);
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime, kNormal}));
    EXPECT_EQ(scheduling.current, kNormal);
}

TEST_F(CommandPolicy, RestoredWhenThePortIsRefused) {
    struct Refusing : PortBackend {
        void Write(uint16_t, uint8_t) override {}
        uint8_t Read(uint16_t) override { return 0; }
        std::optional<std::string> Acquire(uint16_t) override { return "no port"; }
    } port;
    ScopedPort installed(&port, &waits);
    auto state = testing::StartupState(1);
    TraceView view([](std::string_view) {}, "", 1, 1);
    EXPECT_FALSE(EraseCommand(*state, view));
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime, kNormal}));
}

TEST_F(CommandPolicy, RunsUnraisedWithoutAWordWhereItIsNotAllowed) {
    scheduling.refuseRealtime = true;
    EXPECT_EQ(Program(":020000000000FE\r\n:00000001FF\r\n", 0x00), RunOutcome::Completed);
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime})); // nothing to undo
}

TEST_F(CommandPolicy, ALongSpinRunsAtTheThreadsOwnPriority) {
    waits.CommandStarts();
    ASSERT_TRUE(waits.Raised());
    waits.SpinUnits(1); // shorter than the margin: stays raised
    EXPECT_EQ(scheduling.calls.size(), 1U);
    waits.SpinUnits(20000); // milliseconds of spinning
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime, kNormal, kRealtime}));
    waits.CommandEnds();
    EXPECT_EQ(scheduling.current, kNormal);
}

} // namespace
} // namespace korvex
