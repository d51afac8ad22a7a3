#include "PreciseWaits.h"

#include "SystemWaits.h"

#include <cerrno>
#include <ctime>
#include <sys/prctl.h>

namespace korvex::platform {

namespace {
constexpr long kTimerSlackNs = 1000;
constexpr long kNsPerSecond = 1000000000L;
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

void PreciseWaits::SleepMilliseconds(uint32_t ms) {
    timespec deadline{};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    const long long total = deadline.tv_nsec + static_cast<long long>(ms) * 1000000LL;
    deadline.tv_sec += static_cast<time_t>(total / kNsPerSecond);
    deadline.tv_nsec = static_cast<long>(total % kNsPerSecond);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline, nullptr) == EINTR) {
    }
}

} // namespace korvex::platform
