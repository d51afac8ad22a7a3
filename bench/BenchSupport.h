// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: the clock, the length of one delay unit, a waiting
// service that adds up what was asked of it, the thread's scheduling noting its
// raises, and the files that fill the chip.
#pragma once

#include "PortInterfaces.h"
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
// machine's speed varies by a few percent from one minute to the next), and
// every sleep, so that the time outside them (the work between the waits) is.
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
        sleptUs += uint64_t{1000} * ms;
        const auto start = Clock::now();
        inner_.SleepMilliseconds(ms);
        sleptAsTheyRanNs += NsSince(start);
    }
    void SleepMicroseconds(uint32_t us) override {
        sleptUs += us;
        const auto start = Clock::now();
        inner_.SleepMicroseconds(us);
        sleptAsTheyRanNs += NsSince(start);
    }
    void CommandStarts() override { inner_.CommandStarts(); }
    void CommandEnds() override { inner_.CommandEnds(); }
    uint64_t units = 0;
    double spunNs = 0; // the spins as they ran
    uint64_t sleptUs = 0;
    double sleptAsTheyRanNs = 0; // the sleeps as they ran, overshoot included
    std::vector<float> unitSamplesNs;

private:
    WaitService& inner_;
};

// The thread's real scheduling, counting the times it was raised to real time.
class NotingScheduling : public platform::Scheduling {
public:
    platform::SchedulingPolicy Current() override { return real_.Current(); }
    bool Set(const platform::SchedulingPolicy& policy) override;
    bool SetLater(const platform::SchedulingPolicy& policy, int64_t atNs) override {
        return real_.SetLater(policy, atNs);
    }
    int32_t raised = 0;

private:
    platform::ThreadScheduling real_;
};

// All 8192 program words (varied values), the four ID locations and the
// configuration word, as an Intel HEX text.
std::string FullChipImage();
inline constexpr int32_t kFullChipWords = 8192 + 4 + 1;

// The device of each family FamilyFullChip/N measures (N from 0 up to
// FamiliesMeasured() - 1).
const char* OnePerFamily(int index);
int FamiliesMeasured();
// The device of each enhanced mid-range family EnhancedFullChip/N measures.
inline constexpr int kEnhancedFamilies = 13;
const char* OnePerEnhancedFamily(int index);
// A PIC16F877's whole chip as a read-back file holds it, blank cells and all:
// all 8192 program words, the first `usedWords` of them firmware (varied
// values, never 3FFFH) and the rest 3FFFH; the four ID locations and the
// configuration word, used; all 256 EEPROM bytes, the first kUsedEepromBytes
// used and the rest FFH.
std::string ReadBackImage(int32_t usedWords);
inline constexpr int32_t kUsedEepromBytes = 16;
inline constexpr uint16_t kBenchConfigurationWord = 0x3F72; // HS, no protection

} // namespace korvex::bench
