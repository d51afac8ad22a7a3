// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: the clock, the length of one delay unit, a waiting
// service that adds up what was asked of it, the thread's scheduling with each
// stretch at real-time priority timed, and a file that fills the chip.
#pragma once

#include "PortLines.h"
#include "Scheduling.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace korvex::bench {

using Clock = std::chrono::steady_clock;

inline double NsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The CPU time the calling thread has used.
double ThreadCpuNs();
// The calling thread's context switches so far, voluntary and not.
int64_t ThreadContextSwitches();

// Passes the waits on and adds up what was asked for; it also times every spin,
// so that the length of one delay unit is known as it was during the run (this
// machine's speed varies by a few percent from one minute to the next).
class CountingWaits : public WaitService {
public:
    explicit CountingWaits(WaitService& inner) : inner_(inner) {}
    void SpinUnits(int32_t count) override {
        units += static_cast<uint64_t>(count);
        const auto start = Clock::now();
        inner_.SpinUnits(count);
        const double ns = NsSince(start);
        spunNs += ns;
        unitSamplesNs.push_back(static_cast<float>(ns / count));
    }
    // The median length of one unit over the run's spins (0 without spins).
    double UnitNs();
    void SleepMilliseconds(uint32_t ms) override {
        sleptMs += ms;
        inner_.SleepMilliseconds(ms);
    }
    void CommandStarts() override { inner_.CommandStarts(); }
    void CommandEnds() override { inner_.CommandEnds(); }
    uint64_t units = 0;
    double spunNs = 0; // the spins as they ran
    uint64_t sleptMs = 0;
    std::vector<float> unitSamplesNs;

private:
    WaitService& inner_;
};

// The thread's real scheduling, with every stretch at a real-time policy timed
// from the change of policy that starts it to the one that ends it: its length
// on the clock and the CPU time the thread used in it.
class TimedScheduling : public platform::Scheduling {
public:
    platform::SchedulingPolicy Current() override { return real_.Current(); }
    bool Set(const platform::SchedulingPolicy& policy) override;
    // Ends a stretch still open, as if the policy came back now; true if one was.
    bool Close();

    int32_t stretches = 0;
    double longestNs = 0;
    double realtimeNs = 0;    // all stretches together
    double realtimeCpuNs = 0; // the thread's CPU time in them
    double longestCpuNs = 0;  // the most CPU time of one stretch

private:
    void End();

    platform::ThreadScheduling real_;
    bool realtime_ = false;
    Clock::time_point since_;
    double cpuSince_ = 0;
};

// All 8192 program words (varied values), the four ID locations and the
// configuration word, as an Intel HEX text.
std::string FullChipImage();
inline constexpr int32_t kFullChipWords = 8192 + 4 + 1;

} // namespace korvex::bench
