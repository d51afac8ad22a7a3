// SPDX-License-Identifier: GPL-3.0-or-later
// Waits for a real run on Linux.
//
// Delay units are the 500-iteration spin. A millisecond wait sleeps on an
// absolute deadline of the monotonic clock until shortly before it, then
// watches the clock for the rest: a sleeping thread gives its core to the rest
// of the machine, and the scheduler favours it when it wakes. The final margin
// follows the wake-up lateness seen in the same run, within 30 us and 300 us.
//
// While a command runs, the thread is raised to the real-time policy (SCHED_FIFO,
// priority 1) where the system allows it (root, CAP_SYS_NICE, or an RLIMIT_RTPRIO
// the user was given), so that busy neighbours cannot delay its wake-ups; the
// previous policy comes back when the command ends. Where it is not allowed the
// command runs as it is, without a word. So that a real-time thread cannot
// starve the machine, it spins at real-time priority only for as long as the
// final margin: a longer spin of delay units runs at the thread's own priority.
#pragma once

#include "PortLines.h"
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

    // `scheduling` (null: the thread is never raised) must outlive the waits.
    // The margin starts at `marginNs` and then follows the wake-ups.
    explicit PreciseWaits(Scheduling* scheduling = nullptr,
                          int64_t marginNs = kLongestMarginNs / 2);

    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
    void CommandStarts() override;
    void CommandEnds() override;

    // The time before a deadline at which the sleep ends and the watching starts.
    int64_t MarginNs() const { return marginNs_; }
    bool Raised() const { return raised_; }

private:
    void NoteLateness(int64_t ns);

    Scheduling* scheduling_;
    SchedulingPolicy previous_;
    int depth_ = 0;
    bool raised_ = false;
    int64_t unitNs_ = 0; // one delay unit on this machine, measured once
    int64_t marginNs_;
    std::array<int64_t, 32> lateness_{}; // the latest wake-up latenesses
    std::size_t next_ = 0;
};

} // namespace korvex::platform
