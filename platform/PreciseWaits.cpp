#include "PreciseWaits.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace korvex::platform {

namespace {
constexpr long kTimerSlackNs = 1000;
constexpr long kNsPerSecond = 1000000000L;
constexpr long long kFinalSpinNs = 150000;
constexpr uint32_t kWatchWholeWaitMs = 10;
} // namespace

void SpinOneUnit() {
    for (int32_t i = kSpinIterationsPerUnit; i > 0; --i) {
        // The barrier makes the counter opaque to the optimiser, so the loop runs
        // every iteration without turning the counter into a memory access.
        asm volatile("" : "+r"(i));
    }
}

void PreciseWaits::SpinUnits(int32_t count) {
    for (int32_t unit = 0; unit < count; ++unit) {
        SpinOneUnit();
    }
}

PreciseWaits::PreciseWaits() {
    // The default slack of 50 us would be added to every 2 ms programming wait.
    prctl(PR_SET_TIMERSLACK, kTimerSlackNs, 0, 0, 0);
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
    // A sleeping thread wakes late: by tens of microseconds on a quiet machine,
    // now and then by milliseconds on a virtual or power-saving one, which over
    // 8192 programming waits adds up to seconds. The protocol's own waits (2, 8
    // and 10 ms) therefore watch the clock throughout; a longer wait sleeps to
    // just short of its deadline and watches the clock for the rest.
    const long long deadline = Now() + static_cast<long long>(ms) * 1000000LL;
    const timespec early = At(deadline - kFinalSpinNs);
    if (ms > kWatchWholeWaitMs) {
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &early, nullptr) == EINTR) {
        }
    }
    while (Now() < deadline) {
    }
}

} // namespace korvex::platform
