// SPDX-License-Identifier: GPL-3.0-or-later
// What a command's real-time priority costs the rest of the machine when its
// waits are spins: a full-chip read of the simulated chip in one command, as
// korvex-cli runs it, with the real waits and the thread's real scheduling, at
// Delay 0 (port operations only) and Delay 1 (a spin before every bit). The
// policy is watched as the kernel shows it (PolicyWatch.h) in five reads, and
// the longest stretches of all five are reported; five more without the
// watcher (which wakes 2,000 times a second) give the wall time, the CPU share
// (the thread's CPU clock) and the context switches (getrusage(RUSAGE_THREAD))
// of the one of median wall time.
#include "BenchSupport.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipJobs.h"
#include "DeviceTable.h"
#include "ParallelPortLines.h"
#include "ChipState.h"
#include "PolicyWatch.h"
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
    int64_t switches = 0;
    PolicyWatch::Figures policy;
};

std::optional<ReadMeasured> ReadOnce(const ChipState& contents, int32_t delay, bool watched,
                                     std::string& error) {
    const Device& device = WindowDevice();
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    tools::Restore(chip, contents);
    sim::SimulatedAdapter adapter(chip);
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits waits(&scheduling);
    ParallelPortLines lines(KorvexAdapter(), adapter, 0x378);
    BitBangLink link(lines, waits, delay);
    jobs::JobView view;
    ReadMeasured m;
    std::optional<PolicyWatch> watch;
    if (watched) {
        watch.emplace();
    }
    const int64_t switchesBefore = ThreadContextSwitches();
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    jobs::ReadResult read;
    {
        const CommandWaits command(waits);
        read = jobs::ReadWholeChip(link, device, view);
    }
    m.wallNs = NsSince(start);
    m.cpuNs = ThreadCpuNs() - cpuStart;
    m.switches = ThreadContextSwitches() - switchesBefore;
    if (watch) {
        m.policy = watch->Stop();
    }
    if (!read.result.Succeeded() || read.image.program.size() != device.programWords ||
        read.image.program.front() != contents.words.at(0)) {
        error = "the read did not give the chip back: " + read.result.message;
        return std::nullopt;
    }
    return m;
}

void FullChipReadPriority(benchmark::State& state) {
    const auto delay = static_cast<int32_t>(state.range(0));
    std::string error;
    const auto contents = ParseChipState(FullChipImage(), WindowDevice(), error);
    if (!contents) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<ReadMeasured> runs;
        PolicyWatch::Figures worst;
        for (int i = 0; i < 10; ++i) {
            const bool watched = i % 2 == 1;
            const auto run = ReadOnce(*contents, delay, watched, error);
            if (!run) {
                state.SkipWithError(error.c_str());
                return;
            }
            if (watched) {
                worst.longestNs = std::max(worst.longestNs, run->policy.longestNs);
                worst.realtimeCpuNs =
                    std::max(worst.realtimeCpuNs, run->policy.realtimeCpuNs / run->wallNs);
                worst.worstGapNs = std::max(worst.worstGapNs, run->policy.worstGapNs);
            } else {
                runs.push_back(*run);
            }
        }
        std::sort(runs.begin(), runs.end(),
                  [](const ReadMeasured& a, const ReadMeasured& b) { return a.wallNs < b.wallNs; });
        const ReadMeasured& median = runs[2];
        state.counters["wall_ms"] = median.wallNs / 1e6;
        state.counters["cpu_share"] = median.cpuNs / median.wallNs;
        state.counters["longest_realtime_ms"] = worst.longestNs / 1e6;
        state.counters["sample_gap_ms"] = worst.worstGapNs / 1e6;
        state.counters["realtime_cpu_share"] = worst.realtimeCpuNs; // the most of the five
        state.counters["switches_per_s"] =
            static_cast<double>(median.switches) / (median.wallNs / 1e9);
    }
}
BENCHMARK(FullChipReadPriority)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvex::bench
