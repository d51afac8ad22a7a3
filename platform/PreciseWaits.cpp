// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreciseWaits.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <sched.h>
#include <sys/prctl.h>

namespace korvex::platform {

namespace {

constexpr long kTimerSlackNs = 1000;
constexpr int64_t kNsPerSecond = 1'000'000'000;
constexpr SchedulingPolicy kRealtime{SCHED_FIFO, 1};

int64_t Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

timespec At(int64_t ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}

} // namespace

void SpinOneUnit() {
    for (int32_t i = kSpinIterationsPerUnit; i > 0; --i) {
        // The barrier makes the counter opaque to the optimiser, so the loop runs
        // every iteration without turning the counter into a memory access.
        asm volatile("" : "+r"(i));
    }
}

PreciseWaits::PreciseWaits(Scheduling* scheduling, int64_t marginNs)
    : scheduling_(scheduling), marginNs_(marginNs) {
    // The default slack of 50 us would be added to every 2 ms programming wait.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

void PreciseWaits::SpinUnits(int32_t count) {
    for (int32_t unit = 0; unit < count; ++unit) {
        SpinOneUnit();
    }
}

void PreciseWaits::SleepMilliseconds(uint32_t ms) {
    Sleep(static_cast<int64_t>(ms) * 1'000'000);
}

void PreciseWaits::SleepMicroseconds(uint32_t us) {
    Sleep(static_cast<int64_t>(us) * 1'000);
}

void PreciseWaits::Sleep(int64_t ns) {
    const int64_t deadline = Now() + ns;
    // Raised (again, if the timer has put the own policy back since the last
    // wait) within the wait's own length, where the changes cost nothing.
    bool lowerHere = false;
    if (ns > 0 && mayRaise_) {
        mayRaise_ = scheduling_->Set(kRealtime); // refused once, refused for the command
        raised_ = raised_ || mayRaise_;
        lowerHere = mayRaise_ && !scheduling_->SetLater(own_, deadline + kHoldNs);
    }
    const int64_t wake = deadline - marginNs_;
    if (wake > Now()) {
        const timespec at = At(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        NoteLateness(Now() - wake);
    }
    if (lowerHere) {
        // The own policy comes back just before the deadline, as long before it
        // as changing the policy has lately taken, so that the change does not
        // lengthen the wait; what is left of it is watched at the own policy.
        while (Now() < deadline - loweringNs_) {
        }
        const int64_t start = Now();
        scheduling_->Set(own_);
        NoteLowering(Now() - start);
    }
    while (Now() < deadline) {
    }
}

void PreciseWaits::NoteLateness(int64_t ns) {
    // The margin covers the latest wake-ups with room to spare: a wake-up later
    // than the margin overshoots the deadline, one earlier spins the difference.
    lateness_[next_] = ns;
    next_ = (next_ + 1) % lateness_.size();
    const int64_t worst = *std::max_element(lateness_.begin(), lateness_.end());
    marginNs_ = std::clamp(worst + worst / 2 + 10'000, kShortestMarginNs, kLongestMarginNs);
}

void PreciseWaits::NoteLowering(int64_t ns) {
    lowering_[nextLowering_] = ns;
    nextLowering_ = (nextLowering_ + 1) % lowering_.size();
    loweringNs_ =
        std::min(*std::max_element(lowering_.begin(), lowering_.end()), kLongestLoweringNs);
}

void PreciseWaits::CommandStarts() {
    if (depth_++ > 0 || scheduling_ == nullptr) {
        return;
    }
    own_ = scheduling_->Current();
    mayRaise_ = own_.policy != SCHED_FIFO && own_.policy != SCHED_RR;
}

void PreciseWaits::CommandEnds() {
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    mayRaise_ = false;
    if (raised_) {
        scheduling_->Set(own_); // and the timer is no longer needed
        raised_ = false;
    }
}

} // namespace korvex::platform
