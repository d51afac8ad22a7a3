// SPDX-License-Identifier: GPL-3.0-or-later
#include "PolicyWatch.h"

#include <algorithm>
#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace korvex::bench {

namespace {

constexpr long kPeriodNs = 500'000;

double ClockNs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

struct Sample {
    double ns;
    double cpuNs;
    bool realtime;
};

} // namespace

PolicyWatch::PolicyWatch() : watched_(gettid()) {
    pthread_getcpuclockid(pthread_self(), &cpuClock_);
    thread_ = std::thread([this] { Watch(); });
}

PolicyWatch::~PolicyWatch() {
    Stop();
}

PolicyWatch::Figures PolicyWatch::Stop() {
    if (thread_.joinable()) {
        stop_ = true;
        thread_.join();
    }
    return figures_;
}

void PolicyWatch::Watch() {
    sched_param high{};
    high.sched_priority = 2;
    sched_setscheduler(0, SCHED_FIFO, &high); // where allowed
    const auto sample = [this] {
        const int policy = sched_getscheduler(watched_) & ~SCHED_RESET_ON_FORK;
        return Sample{ClockNs(CLOCK_MONOTONIC), ClockNs(cpuClock_),
                      policy == SCHED_FIFO || policy == SCHED_RR};
    };
    Sample previous = sample();
    figures_.stretches = previous.realtime ? 1 : 0;
    double stretch = 0;
    double run = 0;
    const timespec period{0, kPeriodNs};
    for (bool last = false; !last;) {
        last = stop_;
        nanosleep(&period, nullptr);
        const Sample now = sample();
        const double gap = now.ns - previous.ns;
        figures_.worstGapNs = std::max(figures_.worstGapNs, gap);
        if (now.realtime && previous.realtime) {
            const double cpu = now.cpuNs - previous.cpuNs;
            figures_.realtimeNs += gap;
            figures_.realtimeCpuNs += cpu;
            stretch += gap;
            run = cpu >= gap / 2 ? run + gap : 0;
        } else {
            figures_.stretches += now.realtime ? 1 : 0;
            stretch = 0;
            run = 0;
        }
        figures_.longestNs = std::max(figures_.longestNs, stretch);
        figures_.longestRunNs = std::max(figures_.longestRunNs, run);
        previous = now;
    }
}

} // namespace korvex::bench
