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
    constexpr int kUnits = 2000;
    const int64_t start = Now();
    for (int i = 0; i < kUnits; ++i) {
        SpinOneUnit();
    }
    unitNs_ = std::max<int64_t>(1, (Now() - start) / kUnits);
}

void PreciseWaits::SpinUnits(int32_t count) {
    // A long spin at real-time priority would keep the rest of the machine off
    // this core: it runs at the thread's own priority.
    const bool lower =
        raised_ && static_cast<int64_t>(count) * unitNs_ > marginNs_ && scheduling_->Set(previous_);
    for (int32_t unit = 0; unit < count; ++unit) {
        SpinOneUnit();
    }
    if (lower) {
        scheduling_->Set(kRealtime);
    }
}

void PreciseWaits::SleepMilliseconds(uint32_t ms) {
    const int64_t deadline = Now() + static_cast<int64_t>(ms) * 1'000'000;
    const int64_t wake = deadline - marginNs_;
    if (wake > Now()) {
        const timespec at = At(wake);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
        }
        NoteLateness(Now() - wake);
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

void PreciseWaits::CommandStarts() {
    if (depth_++ > 0 || scheduling_ == nullptr) {
        return;
    }
    previous_ = scheduling_->Current();
    raised_ = previous_ != kRealtime && scheduling_->Set(kRealtime);
}

void PreciseWaits::CommandEnds() {
    if (depth_ == 0 || --depth_ > 0) {
        return;
    }
    if (raised_) {
        scheduling_->Set(previous_);
        raised_ = false;
    }
}

} // namespace korvex::platform
