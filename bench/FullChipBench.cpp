// SPDX-License-Identifier: GPL-3.0-or-later
// A full-chip run (8192 words, the ID locations and the configuration word) into
// the simulated chip with the real waits, at Delay 0 and 1, on a quiet machine
// and beside two CPU-bound neighbours, against its floor: what the protocol
// itself asks for, every sleep plus every delay unit at the length one unit had
// during the run (the median of its spins).
#include "BenchSupport.h"
#include "BusyNeighbours.h"
#include "OpenCommand.h"
#include "PortLines.h"
#include "PreciseWaits.h"
#include "ProgramCommand.h"
#include "SilentView.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace korvex::bench {

namespace {

struct Measured {
    double wallNs = 0;
    double floorNs = 0;
    double cpuNs = 0;
    double unitsAsTheyRanNs = 0; // sleeps asked for + the spins as they ran
    double meanUnitNs = 0;
    double medianUnitNs = 0;
    bool realtime = false;
    std::string ending;
};

Measured RunFullChip(const std::string& image, int32_t delay) {
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    NotingScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    CountingWaits waits(precise);
    ScopedPort installed(&adapter, &waits);
    auto programmer = std::make_unique<ProgrammerState>();
    LoadText(*programmer, image);
    SilentView view(std::nullopt, PortChoice::Lpt1, delay);
    Measured m;
    const double cpuStart = ThreadCpuNs();
    const auto start = Clock::now();
    ProgrammingRun(*programmer, view).SpeedButton1Click();
    m.wallNs = NsSince(start);
    m.cpuNs = ThreadCpuNs() - cpuStart;
    m.ending = view.messages.empty() ? std::string() : view.messages.back();
    m.medianUnitNs = waits.UnitNs();
    m.floorNs = static_cast<double>(waits.sleptUs) * 1e3 +
                static_cast<double>(waits.units) * m.medianUnitNs;
    m.unitsAsTheyRanNs = static_cast<double>(waits.sleptUs) * 1e3 + waits.spunNs;
    m.meanUnitNs = waits.units > 0 ? waits.spunNs / static_cast<double>(waits.units) : 0;
    m.realtime = scheduling.raised > 0;
    return m;
}

// Three runs; the median one is reported (this is a shared machine: a run can
// lose the processor for milliseconds at a time).
void FullChipRun(benchmark::State& state) {
    const auto delay = static_cast<int32_t>(state.range(0));
    const bool loaded = state.range(1) != 0;
    const std::string image = FullChipImage();
    for (auto _ : state) {
        std::vector<Measured> runs;
        {
            std::unique_ptr<BusyNeighbours> neighbours;
            if (loaded) {
                neighbours = std::make_unique<BusyNeighbours>(2);
                if (!neighbours->AllStarted(2)) {
                    state.SkipWithError("the neighbour processes could not be started");
                    return;
                }
            }
            for (int i = 0; i < 3; ++i) {
                runs.push_back(RunFullChip(image, delay));
                if (runs.back().ending != CompletionMessage(kFullChipWords)) {
                    state.SkipWithError(("the run ended with: " + runs.back().ending).c_str());
                    return;
                }
            }
        }
        std::sort(runs.begin(), runs.end(), [](const Measured& a, const Measured& b) {
            return a.wallNs / a.floorNs < b.wallNs / b.floorNs;
        });
        const Measured& median = runs[1];
        state.counters["ratio"] = median.wallNs / median.floorNs;
        state.counters["best_ratio"] = runs[0].wallNs / runs[0].floorNs;
        state.counters["wall_s"] = median.wallNs / 1e9;
        state.counters["floor_s"] = median.floorNs / 1e9;
        state.counters["cpu_share"] = median.cpuNs / median.wallNs;
        state.counters["realtime"] = median.realtime ? 1 : 0;
        // Where the time over the floor went: the waits' own overshoot and work,
        // or delay units that ran longer than their median (the processor, not
        // the program; the loop defines the bit timing).
        state.counters["own_ratio"] = median.wallNs / median.unitsAsTheyRanNs;
        if (median.medianUnitNs > 0) {
            state.counters["unit_spread"] = median.meanUnitNs / median.medianUnitNs;
        }
    }
}
// Delay 0 and 1, quiet and loaded, side by side in one run.
BENCHMARK(FullChipRun)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

} // namespace korvex::bench
