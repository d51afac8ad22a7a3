// SPDX-License-Identifier: GPL-3.0-or-later
// Waits for a real run on Linux.
//
// Delay units are the 500-iteration spin. A millisecond wait sleeps on an
// absolute deadline of the monotonic clock until shortly before it, then
// watches the clock for the rest: a sleeping thread gives its core to the rest
// of the machine, and the scheduler favours it when it wakes. The final margin
// follows the wake-up lateness seen in the same run, within 30 us and 300 us.
//
// Real-time priority where it pays: inside a command, each millisecond wait
// raises the thread to the real-time policy (SCHED_FIFO, priority 1) where the
// system allows it (root, CAP_SYS_NICE, or an RLIMIT_RTPRIO the user was
// given), so that busy neighbours cannot delay its wake-up nor cut off the
// watching of the clock. The thread stays raised for the short work after the
// wait (kHoldNs: the few port operations and short spins before the next
// programming cycle), because going back to the normal policy lets the
// scheduler hand the core to a busy neighbour for a whole time slice; a timer
// puts the thread's own policy back kHoldNs after the deadline unless the next
// wait comes first. So the thread never holds a core at real-time priority for
// longer than kHoldNs at a time, and a command without millisecond waits (a
// read or a verify, port operations and spins only) never runs at real-time
// priority at all. Where no timer can be had, the own policy comes back just
// before each wait's deadline (as long before it as the change lately took).
// Where raising is not allowed, the first wait of a command finds out and the
// command runs as it is, without a word; a thread already at a real-time
// policy of its own is left as it is.
#pragma once

#include "PortInterfaces.h"
#include "Scheduling.h"

#include <array>
#include <cstdint>

namespace korvex::platform {

inline constexpr int32_t kSpinIterationsPerUnit = 500;

// One delay unit: 500 iterations of an empty count-down loop the compiler must keep.
void SpinOneUnit();

class PreciseWaits : public WaitService {
public:
    static constexpr int64_t kShortestMarginNs = 30'000;
    static constexpr int64_t kLongestMarginNs = 300'000;
    // How long after a wait's deadline the thread may stay at real-time priority.
    static constexpr int64_t kHoldNs = 2'000'000;
    // The most time before a deadline at which the own policy comes back, without a timer.
    static constexpr int64_t kLongestLoweringNs = 20'000;

    // `scheduling` (null: the thread is never raised) must outlive the waits.
    // The margin starts at `marginNs` and then follows the wake-ups.
    explicit PreciseWaits(Scheduling* scheduling = nullptr,
                          int64_t marginNs = kLongestMarginNs / 2);

    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
    void SleepMicroseconds(uint32_t us) override;
    void CommandStarts() override;
    void CommandEnds() override;

    // The time before a deadline at which the sleep ends and the watching starts.
    int64_t MarginNs() const { return marginNs_; }
    // Whether a wait of this command raised the thread and the command's end
    // has not yet put its own policy back (the timer may have done so since).
    bool Raised() const { return raised_; }

private:
    void Sleep(int64_t ns);
    void NoteLateness(int64_t ns);
    void NoteLowering(int64_t ns);

    Scheduling* scheduling_;
    SchedulingPolicy own_; // the thread's policy when the command started
    int depth_ = 0;
    bool mayRaise_ = false; // in a command, and not refused yet
    bool raised_ = false;
    int64_t marginNs_;
    std::array<int64_t, 32> lateness_{}; // the latest wake-up latenesses
    std::size_t next_ = 0;
    int64_t loweringNs_ = 5'000; // what a change of policy takes, as lately seen
    std::array<int64_t, 8> lowering_{};
    std::size_t nextLowering_ = 0;
};

} // namespace korvex::platform
