#include "PreciseWaits.h"

#include "SystemWaits.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace korvex::platform {

namespace {
constexpr long kTimerSlackNs = 1000;
constexpr long kNsPerSecond = 1000000000L;
constexpr long long kFinalSpinNs = 150000;
} // namespace

PreciseWaits::PreciseWaits() {
    // The default slack of 50 us would be added to every 2 ms programming wait.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
}

void PreciseWaits::SpinUnits(int32_t count) {
    for (int32_t unit = 0; unit < count; ++unit) {
        SpinOneUnit();
    }
}

namespace {

long long Now() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * kNsPerSecond + now.tv_nsec;
}

timespec At(long long ns) {
    timespec t{};
    t.tv_sec = static_cast<time_t>(ns / kNsPerSecond);
    t.tv_nsec = static_cast<long>(ns % kNsPerSecond);
    return t;
}

} // namespace

void PreciseWaits::SleepMilliseconds(uint32_t ms) {
    // Sleep to just short of the deadline, then watch the clock for the rest: a
    // wake-up is late by tens of microseconds, which over 8192 programming waits
    // would add up to seconds.
    const long long deadline = Now() + static_cast<long long>(ms) * 1000000LL;
    const timespec early = At(deadline - kFinalSpinNs);
    if (ms > 0) {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &early, nullptr) == EINTR) {
        }
    }
    while (Now() < deadline) {
    }
}

} // namespace korvex::platform
