// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreciseWaits.h"
#include "Algorithm.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipReads.h"
#include "DeviceTable.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "ParallelPortLines.h"
#include "PortCommands.h"
#include "ProgramCommand.h"
#include "RecordedWire.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TraceView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <optional>
#include <sched.h>

namespace korvex {
namespace {

using platform::PreciseWaits;
using platform::SchedulingPolicy;

int64_t MonotonicNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Records what is asked of the thread's scheduling; a change asked for later
// is made once its time has come, whenever the test looks (Now), as the timer
// would have made it by then. Refuses the real-time policy, or the timer, when
// told to, as a system without the rights or the timers does.
class FakeScheduling : public platform::Scheduling {
public:
    SchedulingPolicy Current() override { return Now(); }
    bool Set(const SchedulingPolicy& policy) override {
        calls.push_back(policy);
        later.reset();
        if (policy.policy == SCHED_FIFO && refuseRealtime) {
            return false;
        }
        current = policy;
        return true;
    }
    bool SetLater(const SchedulingPolicy& policy, int64_t atNs) override {
        if (refuseLater) {
            return false;
        }
        later = Later{policy, atNs};
        ++laters;
        return true;
    }
    const SchedulingPolicy& Now() {
        if (later && MonotonicNs() >= later->atNs) {
            current = later->policy;
            later.reset();
        }
        return current;
    }

    struct Later {
        SchedulingPolicy policy;
        int64_t atNs;
    };
    SchedulingPolicy current{SCHED_OTHER, 0};
    std::optional<Later> later;
    bool refuseRealtime = false;
    bool refuseLater = false;
    std::vector<SchedulingPolicy> calls; // of Set
    int32_t laters = 0;
};

const SchedulingPolicy kNormal{SCHED_OTHER, 0};
const SchedulingPolicy kRealtime{SCHED_FIFO, 1};

// Never short, however the wait is split between sleeping and watching the
// clock, and whether or not it is raised for its length.
TEST(PreciseWaits, WaitIsNeverShortWhateverTheMargin) {
    for (const bool inCommand : {false, true}) {
        for (int64_t margin : {int64_t{0}, PreciseWaits::kShortestMarginNs,
                               PreciseWaits::kLongestMarginNs, int64_t{5'000'000}}) {
            for (const bool timer : {true, false}) {
                if (!inCommand && !timer) {
                    continue; // nothing to lower
                }
                FakeScheduling scheduling;
                scheduling.refuseLater = !timer;
                PreciseWaits waits(inCommand ? &scheduling : nullptr, margin);
                waits.CommandStarts();
                for (uint32_t ms : {0U, 1U, 2U, 2U, 10U, 12U}) {
                    const auto start = std::chrono::steady_clock::now();
                    waits.SleepMilliseconds(ms);
                    EXPECT_GE(std::chrono::steady_clock::now() - start,
                              std::chrono::milliseconds(ms))
                        << ms << " ms with a margin of " << margin << " ns";
                }
                waits.CommandEnds();
                EXPECT_GE(waits.MarginNs(), PreciseWaits::kShortestMarginNs);
                EXPECT_LE(waits.MarginNs(), PreciseWaits::kLongestMarginNs);
                EXPECT_EQ(scheduling.current, kNormal);
                EXPECT_EQ(scheduling.calls.empty(), !inCommand);
            }
        }
    }
}

// Stands between a command and the port and waits, and notes the policy the
// thread is at whenever the command touches the port or spins, and how far off
// the timer is that will put the own policy back. It can also lose the port
// after a number of operations, as an unplugged adapter does.
class PolicyProbe : public PortBackend, public WaitService {
public:
    PolicyProbe(PortBackend& target, WaitService& waits, FakeScheduling& scheduling)
        : target_(target), waits_(waits), scheduling_(scheduling) {}
    void Write(uint16_t port, uint8_t value) override {
        Note();
        if (!Fault()) {
            target_.Write(port, value);
        }
    }
    uint8_t Read(uint16_t port) override {
        Note();
        return Fault() ? 0 : target_.Read(port);
    }
    std::optional<std::string> Acquire(uint16_t base) override { return target_.Acquire(base); }
    std::optional<std::string> Fault() const override {
        if (loseAfter >= 0 && operations > loseAfter) {
            return "the adapter was unplugged";
        }
        return target_.Fault();
    }
    void SpinUnits(int32_t count) override {
        Note();
        waits_.SpinUnits(count);
    }
    void SleepMilliseconds(uint32_t ms) override {
        sleeps += ms > 0 ? 1 : 0;
        waits_.SleepMilliseconds(ms);
        if (scheduling_.Now().policy == SCHED_FIFO) {
            longestHoldNs =
                std::max(longestHoldNs, scheduling_.later ? scheduling_.later->atNs - MonotonicNs()
                                                          : int64_t{1} << 62);
        }
    }
    void CommandStarts() override { waits_.CommandStarts(); }
    void CommandEnds() override { waits_.CommandEnds(); }

    int64_t operations = 0;    // port operations and spins
    int64_t atRealtime = 0;    // of them, done at the real-time policy
    int64_t unbounded = 0;     // of those, with no timer to end the stretch
    int64_t longestHoldNs = 0; // from a wait's end to the timer
    int32_t sleeps = 0;
    int64_t loseAfter = -1;

private:
    void Note() {
        ++operations;
        if (scheduling_.Now().policy == SCHED_FIFO) {
            ++atRealtime;
            unbounded += scheduling_.later ? 0 : 1;
        }
    }
    PortBackend& target_;
    WaitService& waits_;
    FakeScheduling& scheduling_;
};

// What a command with a timer asks for: raised at each of its sleeps, its own
// policy back at its end.
std::vector<SchedulingPolicy> RaisedFor(int32_t sleeps, SchedulingPolicy own = kNormal) {
    std::vector<SchedulingPolicy> calls(static_cast<std::size_t>(sleeps), kRealtime);
    if (sleeps > 0) {
        calls.push_back(own);
    }
    return calls;
}

class CommandPolicy : public ::testing::Test {
protected:
    CommandPolicy() : waits(&scheduling) { scheduling.current = kNormal; }

    // The window's Program of `text` against a target whose every read gives `status`.
    RunOutcome Program(const std::string& text, uint8_t status, int64_t loseAfter = -1) {
        WireRecorder recorder(
            nullptr, [](std::string_view) {}, status);
        PolicyProbe probe(recorder, waits, scheduling);
        probe.loseAfter = loseAfter;
        ScopedPort installed(&probe, &probe);
        auto state = testing::StartupState(1);
        LoadText(*state, text);
        TraceView view([](std::string_view) {}, "", 1, 0);
        ProgrammingRun run(*state, view);
        run.SpeedButton1Click();
        EXPECT_FALSE(waits.Raised());
        sleeps = probe.sleeps;
        atRealtime = probe.atRealtime;
        unbounded = probe.unbounded;
        longestHoldNs = probe.longestHoldNs;
        return run.Outcome();
    }

    FakeScheduling scheduling;
    PreciseWaits waits;
    int32_t sleeps = 0;
    int64_t atRealtime = 0;
    int64_t unbounded = 0;
    int64_t longestHoldNs = 0;
};

// A read is port operations only at Delay 0, and long spins between them at a
// large Delay: none of it may hold a core at real-time priority.
TEST_F(CommandPolicy, PortOperationsAndSpinsNeverRunAtRealtime) {
    for (const int32_t delay : {0, 20}) {
        sim::SimulatedChip chip(*sim::FindSheet(WindowDevice().name));
        chip.SetWord(1, 0x1234);
        sim::SimulatedAdapter adapter(chip);
        PolicyProbe probe(adapter, waits, scheduling);
        ParallelPortLines lines(KorvexAdapter(), probe, 0x378);
        BitBangLink link(lines, probe, delay);
        Algorithm algorithm(link, WindowDevice());
        jobs::CellsRead read;
        {
            const CommandWaits command(probe);
            read = jobs::ReadCells(algorithm, {{0x0000}, {0x0001}, {0x2007}, {0x2100}});
            waits.SpinUnits(20000); // milliseconds of spinning
        }
        ASSERT_EQ(read.cells.size(), 4U);
        EXPECT_EQ(read.cells[1].value, 0x1234) << "the reads reached the chip";
        EXPECT_GT(probe.operations, 100);
        EXPECT_EQ(probe.atRealtime, 0) << "Delay " << delay;
        EXPECT_TRUE(scheduling.calls.empty()) << "Delay " << delay;
        EXPECT_EQ(scheduling.laters, 0) << "Delay " << delay;
    }
}

// Each sleep raises the thread; the short work after it stays raised, with the
// timer always set to end the stretch at most kHoldNs after the wait.
TEST_F(CommandPolicy, EachSleepRaisesAndTheWorkAfterItIsBounded) {
    EXPECT_EQ(Program(":0400000000000000FC\r\n:00000001FF\r\n", 0x00), RunOutcome::Completed);
    EXPECT_GE(sleeps, 3); // the erase's and one for each word
    EXPECT_EQ(scheduling.calls, RaisedFor(sleeps));
    EXPECT_EQ(scheduling.laters, sleeps);
    EXPECT_GT(atRealtime, 0) << "the work between the cycles stays raised";
    EXPECT_EQ(unbounded, 0);
    EXPECT_GT(longestHoldNs, 0);
    EXPECT_LE(longestHoldNs, PreciseWaits::kHoldNs);
    EXPECT_EQ(scheduling.current, kNormal);
}

// However the command ends, the thread is at its own policy again.
TEST_F(CommandPolicy, ThePolicyComesBackHoweverTheCommandEnds) {
    const struct {
        const char* text;
        int64_t loseAfter;
        RunOutcome outcome;
    } cases[] = {
        {":020000000000FE\r\n:00000001FF\r\n", -1, RunOutcome::Completed},
        // Every bit reads back 0: the word 0001H fails its verify.
        {":020000000100FD\r\n:00000001FF\r\n", -1, RunOutcome::VerifyFailed},
        {":020000000000FE\r\n:02000100", -1, RunOutcome::NotIntelHex},
        {":020000000000FE\r\n:020001000000FF\r\n:00000001FF\r\n", -1, RunOutcome::ChecksumFailed},
        // Unplugged in the erase, after its first sleep.
        {":020000000000FE\r\n:00000001FF\r\n", 300, RunOutcome::PortLost},
    };
    for (const auto& c : cases) {
        scheduling.calls.clear();
        EXPECT_EQ(Program(c.text, 0x00, c.loseAfter), c.outcome) << c.text;
        EXPECT_GT(sleeps, 0) << c.text;
        EXPECT_EQ(scheduling.calls, RaisedFor(sleeps)) << c.text;
        EXPECT_EQ(unbounded, 0) << c.text;
        EXPECT_EQ(scheduling.current, kNormal) << c.text;
        EXPECT_FALSE(scheduling.later) << c.text;
    }
}

// Without a timer nothing could end a stretch after a wait: each wait puts
// the own policy back before its deadline, and no work is done raised.
TEST_F(CommandPolicy, WithoutATimerEachWaitLowersTheThreadItself) {
    scheduling.refuseLater = true;
    EXPECT_EQ(Program(":0400000000000000FC\r\n:00000001FF\r\n", 0x00), RunOutcome::Completed);
    EXPECT_GE(sleeps, 3);
    std::vector<SchedulingPolicy> expected;
    for (int32_t i = 0; i < sleeps; ++i) {
        expected.insert(expected.end(), {kRealtime, kNormal});
    }
    expected.push_back(kNormal); // the command's end
    EXPECT_EQ(scheduling.calls, expected);
    EXPECT_EQ(atRealtime, 0);
    EXPECT_EQ(scheduling.current, kNormal);
}

TEST_F(CommandPolicy, ARefusedPortAsksForNothing) {
    struct Refusing : PortBackend {
        void Write(uint16_t, uint8_t) override {}
        uint8_t Read(uint16_t) override { return 0; }
        std::optional<std::string> Acquire(uint16_t) override { return "no port"; }
    } port;
    ScopedPort installed(&port, &waits);
    auto state = testing::StartupState(1);
    TraceView view([](std::string_view) {}, "", 1, 1);
    EXPECT_FALSE(EraseCommand(*state, view));
    EXPECT_TRUE(scheduling.calls.empty());
    EXPECT_EQ(scheduling.current, kNormal);
}

TEST_F(CommandPolicy, RunsUnraisedWithoutAWordWhereItIsNotAllowed) {
    scheduling.refuseRealtime = true;
    EXPECT_EQ(Program(":0400000000000000FC\r\n:00000001FF\r\n", 0x00), RunOutcome::Completed);
    EXPECT_GE(sleeps, 3);
    // Asked once; the command's other sleeps do not ask again, and there is nothing to undo.
    EXPECT_EQ(scheduling.calls, (std::vector<SchedulingPolicy>{kRealtime}));
    EXPECT_EQ(scheduling.laters, 0);
    EXPECT_EQ(scheduling.current, kNormal);
}

// Only a wait inside a command is raised, and only from a policy that is not
// real-time already: a thread started at a real-time policy of its own (chrt)
// keeps it, priority and all.
TEST_F(CommandPolicy, WhatIsRaisedAndWhatIsLeftAlone) {
    waits.SleepMilliseconds(1); // outside a command
    EXPECT_TRUE(scheduling.calls.empty());
    const struct {
        SchedulingPolicy own;
        bool raised;
    } cases[] = {
        {kNormal, true},    {{SCHED_BATCH, 0}, true},  {{SCHED_IDLE, 0}, true},
        {kRealtime, false}, {{SCHED_FIFO, 50}, false}, {{SCHED_RR, 10}, false},
    };
    for (const auto& c : cases) {
        scheduling.current = c.own;
        scheduling.calls.clear();
        waits.CommandStarts();
        waits.SleepMilliseconds(0); // no wait at all
        waits.SleepMilliseconds(1);
        waits.CommandEnds();
        EXPECT_EQ(scheduling.calls, RaisedFor(c.raised ? 1 : 0, c.own)) << c.own.policy;
        EXPECT_EQ(scheduling.current, c.own) << c.own.policy;
    }
}

// The real timer, with policies any thread may take (no real-time priority):
// the change arranged is made at its time, whether the thread is busy or
// asleep then; Set forgets it; and the end of the object makes it at once.
class RealTimer : public ::testing::Test {
protected:
    ~RealTimer() override { platform::ThreadScheduling().Set(kNormal); }
    static void Spin(int64_t ns) {
        const int64_t end = MonotonicNs() + ns;
        while (MonotonicNs() < end) {
        }
    }
    const SchedulingPolicy kBatch{SCHED_BATCH, 0};
};

TEST_F(RealTimer, TheChangeIsMadeAtItsTimeBusyOrAsleep) {
    platform::ThreadScheduling scheduling;
    ASSERT_TRUE(scheduling.Set(kNormal));
    const auto due = MonotonicNs() + 2'000'000;
    ASSERT_TRUE(scheduling.SetLater(kBatch, due));
    Spin(1'000'000);
    const auto early = scheduling.Current();
    // Read before its time (a loaded machine may take the thread away for longer).
    if (MonotonicNs() < due) {
        EXPECT_EQ(early, kNormal) << "not before its time";
    }
    Spin(9'000'000);
    EXPECT_EQ(scheduling.Current(), kBatch) << "while busy";
    ASSERT_TRUE(scheduling.Set(kNormal));
    ASSERT_TRUE(scheduling.SetLater(kBatch, MonotonicNs() + 2'000'000));
    PreciseWaits(nullptr).SleepMilliseconds(10); // its signal interrupts the sleep
    EXPECT_EQ(scheduling.Current(), kBatch) << "while asleep";
}

TEST_F(RealTimer, SetForgetsTheChangeAndTheEndMakesItAtOnce) {
    {
        platform::ThreadScheduling scheduling;
        ASSERT_TRUE(scheduling.SetLater(kBatch, MonotonicNs() + 2'000'000));
        ASSERT_TRUE(scheduling.Set(kNormal));
        Spin(6'000'000);
        EXPECT_EQ(scheduling.Current(), kNormal);
        ASSERT_TRUE(scheduling.SetLater(kBatch, MonotonicNs() + 10'000'000'000));
    }
    EXPECT_EQ(platform::ThreadScheduling().Current(), kBatch);
}

} // namespace
} // namespace korvex
