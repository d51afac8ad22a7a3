// SPDX-License-Identifier: GPL-3.0-or-later
// A full-chip program and verify (every program word, the ID locations, the
// configuration words and every data EEPROM byte) of one device of each family
// beyond the PIC16F87X and 87XA, at Delay 0 with the real waits, into its
// simulated chip on a clock of its own, a worst-case part, so that a wait
// shorter than the longest time the chip's sheet gives fails the verify. Its
// floor: the sleeps the algorithm asked for (each document's longest time, or
// its one figure with the margin), plus the transfer (the delay units spun, at
// the length one unit had during the run; none at Delay 0).
#include "BenchSupport.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipJobs.h"
#include "DeviceImage.h"
#include "DeviceTable.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "ParallelPortLines.h"
#include "PreciseWaits.h"
#include "ProgramJob.h"
#include "Scheduling.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "WholeImage.h"
#include "Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <memory>
#include <stdlib.h>
#include <unistd.h>
#include <vector>

namespace korvex::bench {

namespace {

constexpr const char* kOnePerFamily[] = {
    "PIC16F84A", "PIC16F628A", "PIC16F88", "PIC16F819", "PIC16F887",
    // The rest of the classic mid-range
    "PIC12F675", "PIC16F690", "PIC16F616", "PIC16F785", "PIC16F917", "PIC16F727", "PIC16F77",
    "PIC16F716", "PIC16F84", "PIC16F628"};

struct FamilyRun {
    double wallNs = 0;
    double floorNs = 0;
    std::string failure; // empty when programmed and verified
};

FamilyRun ProgramAndVerify(const Device& device, const jobs::DeviceImage& image) {
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    chip.SetWorstCase(true);
    sim::SimulatedAdapter adapter(chip);
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    CountingWaits waits(precise);
    sim::SimClock clock(&waits); // the chip's time, following the waits asked for
    adapter.SetClock(&clock);
    ParallelPortLines lines(KorvexAdapter(), adapter, wiring::kLpt1Base);
    BitBangLink link(lines, clock, 0);
    jobs::JobView view;
    // The factory values the run reads go to a log of its own, not the user's.
    char logPath[] = "/tmp/korvex-bench-calibration-XXXXXX";
    ::close(::mkstemp(logPath));
    const jobs::CalibrationLog log(logPath, true);
    FamilyRun run;
    const auto start = Clock::now();
    {
        const CommandWaits command(clock);
        const jobs::JobResult programmed =
            jobs::ProgramChip(link, device, image, view, {.log = &log});
        const jobs::JobResult verified = jobs::VerifyChip(
            link, device, image, image.cells.at(memory::ConfigFirst(device)), view);
        run.failure = !programmed.Succeeded() ? programmed.message
                      : !verified.Succeeded() ? verified.message
                                              : "";
    }
    run.wallNs = NsSince(start);
    std::remove(logPath);
    run.floorNs = static_cast<double>(waits.sleptUs) * 1e3 +
                  static_cast<double>(waits.units) * waits.UnitNs();
    return run;
}

// Three runs of the device's whole image; the median one is reported.
void FamilyFullChip(benchmark::State& state) {
    const Device& device = *FindDevice(kOnePerFamily[state.range(0)]);
    const HexReading reading = ReadIntelHex(testing::WholeImage(device));
    const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    if (!built.image) {
        state.SkipWithError(built.error.Text().c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<FamilyRun> runs;
        for (int i = 0; i < 3; ++i) {
            runs.push_back(ProgramAndVerify(device, *built.image));
            if (!runs.back().failure.empty()) {
                state.SkipWithError(("the run ended with: " + runs.back().failure).c_str());
                return;
            }
        }
        std::sort(runs.begin(), runs.end(), [](const FamilyRun& a, const FamilyRun& b) {
            return a.wallNs / a.floorNs < b.wallNs / b.floorNs;
        });
        state.counters["ratio"] = runs[1].wallNs / runs[1].floorNs;
        state.counters["wall_s"] = runs[1].wallNs / 1e9;
        state.counters["floor_s"] = runs[1].floorNs / 1e9;
    }
    state.SetLabel(device.name);
}
BENCHMARK(FamilyFullChip)
    ->DenseRange(0, static_cast<int>(std::size(kOnePerFamily)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

const char* OnePerFamily(int index) {
    return kOnePerFamily[index];
}

int FamiliesMeasured() {
    return static_cast<int>(std::size(kOnePerFamily));
}

} // namespace korvex::bench
