// SPDX-License-Identifier: GPL-3.0-or-later
// What a command's real-time priority costs the rest of the machine when its
// waits are spins: a full-chip read of the simulated chip in one command, as
// korvex-cli runs it, with the real waits and the thread's real scheduling, at
// Delay 0 (port operations only) and Delay 1 (a spin before every bit).
//
// The scheduling is wrapped so that each change of policy notes the monotonic
// clock and the thread's CPU time (CLOCK_THREAD_CPUTIME_ID): every stretch at
// SCHED_FIFO is timed from the change that starts it to the one that ends it.
// getrusage(RUSAGE_THREAD) counts the context switches. Five reads; the one of
// median wall time is reported, and the longest stretch of all five.
#include "BenchSupport.h"
#include "ChipJobs.h"
#include "ChipState.h"
#include "PreciseWaits.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "SimulatedChipState.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex::bench {

namespace {

struct ReadMeasured {
    double wallNs = 0;
    double cpuNs = 0;
    double longestRealtimeNs = 0;
    double realtimeNs = 0;
    double realtimeCpuNs = 0;
    int64_t switches = 0;
};

std::optional<ReadMeasured> ReadOnce(const ChipState& contents, int32_t delay, std::string& error) {
    sim::SimulatedChip chip(*sim::FindSheet(kPic16F877.name));
    tools::Restore(chip, contents);
    sim::SimulatedAdapter adapter(chip);
    TimedScheduling scheduling;
    platform::PreciseWaits waits(&scheduling);
    ScopedPort installed(&adapter, &waits);
    auto programmer = std::make_unique<ProgrammerState>();
    programmer->PortBase = 0x378;
    programmer->Delay = delay;
    jobs::JobView view;
    ReadMeasured m;
    const int64_t switchesBefore = ThreadContextSwitches();
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    jobs::ReadResult read;
    {
        const CommandScope command;
        read = jobs::ReadWholeChip(AlgorithmFor(kPic16F877), *programmer, view);
    }
    m.wallNs = NsSince(start);
    m.cpuNs = ThreadCpuNs() - cpuStart;
    m.switches = ThreadContextSwitches() - switchesBefore;
    if (scheduling.Close()) {
        error = "the command ended at real-time priority";
        return std::nullopt;
    }
    if (!read.result.Succeeded() || read.image.program.size() != kPic16F877.programWords ||
        read.image.program.front() != contents.words.at(0)) {
        error = "the read did not give the chip back: " + read.result.message;
        return std::nullopt;
    }
    m.longestRealtimeNs = scheduling.longestNs;
    m.realtimeNs = scheduling.realtimeNs;
    m.realtimeCpuNs = scheduling.realtimeCpuNs;
    return m;
}

void FullChipReadPriority(benchmark::State& state) {
    const auto delay = static_cast<int32_t>(state.range(0));
    std::string error;
    const auto contents = ParseChipState(FullChipImage(), error);
    if (!contents) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<ReadMeasured> runs;
        for (int i = 0; i < 5; ++i) {
            const auto run = ReadOnce(*contents, delay, error);
            if (!run) {
                state.SkipWithError(error.c_str());
                return;
            }
            runs.push_back(*run);
        }
        double longest = 0;
        for (const ReadMeasured& run : runs) {
            longest = std::max(longest, run.longestRealtimeNs);
        }
        std::sort(runs.begin(), runs.end(),
                  [](const ReadMeasured& a, const ReadMeasured& b) { return a.wallNs < b.wallNs; });
        const ReadMeasured& median = runs[2];
        state.counters["wall_ms"] = median.wallNs / 1e6;
        state.counters["cpu_share"] = median.cpuNs / median.wallNs;
        state.counters["longest_realtime_ms"] = longest / 1e6;
        state.counters["realtime_share"] = median.realtimeNs / median.wallNs;
        state.counters["realtime_cpu_share"] = median.realtimeCpuNs / median.wallNs;
        state.counters["switches_per_s"] =
            static_cast<double>(median.switches) / (median.wallNs / 1e9);
    }
}
BENCHMARK(FullChipReadPriority)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvex::bench
