// SPDX-License-Identifier: GPL-3.0-or-later
// Watches a thread's scheduling policy from a thread of its own, as the kernel
// reports it (sched_getscheduler), every 500 us, with the watched thread's CPU
// clock read at each sample: how long it stayed at a real-time policy at a
// stretch, how long of that it ran without a sleep (its CPU clock keeping at
// least half the pace of the wall clock from one sample to the next), and the
// CPU time it used at real-time priority in all. What the program asked for
// does not count, only what the kernel shows: a timer that puts a policy back
// is seen as well. The watcher runs at SCHED_FIFO priority 2 where it may, so
// that busy neighbours do not keep it from sampling; the longest gap between
// two samples is the figures' resolution, and a stretch shorter than one gap
// may go unseen.
#pragma once

#include <atomic>
#include <cstdint>
#include <ctime>
#include <sys/types.h>
#include <thread>

namespace korvex::bench {

class PolicyWatch {
public:
    struct Figures {
        int32_t stretches = 0;
        double longestNs = 0;    // at a real-time policy at a stretch
        double longestRunNs = 0; // of a stretch, running without a sleep
        double realtimeNs = 0;
        double realtimeCpuNs = 0;
        double worstGapNs = 0; // between two samples
    };

    // Watches the calling thread from now on.
    PolicyWatch();
    ~PolicyWatch();
    PolicyWatch(const PolicyWatch&) = delete;
    PolicyWatch& operator=(const PolicyWatch&) = delete;

    // Stops watching and gives the figures.
    Figures Stop();

private:
    void Watch();

    pid_t watched_;
    clockid_t cpuClock_{};
    std::atomic<bool> stop_{false};
    Figures figures_;
    std::thread thread_;
};

} // namespace korvex::bench
