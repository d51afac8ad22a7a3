// SPDX-License-Identifier: GPL-3.0-or-later
// A full-chip program and verify of one device of each enhanced mid-range
// family (every program word, the user IDs, every configuration word and
// every data EEPROM byte), at Delay 0 with the real waits, by the low-voltage
// key, into its simulated chip on a clock of its own, a worst-case part: a
// wait shorter than the longest time its sheet gives fails the verify. Its
// floor: the sleeps the algorithm asked for (each document's longest time, or
// its one figure with the margin), plus the transfer's delay units (none at
// Delay 0). Program memory goes a row at a time through the part's latches:
// a 16K-word PIC16F1939, with 8 latches, is 2048 row cycles of 2.5 ms.
#include "EnhancedBench.h"
#include "BenchSupport.h"
#include "ChipJobs.h"
#include "DeviceImage.h"
#include "DeviceTable.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "PreciseWaits.h"
#include "ProgramJob.h"
#include "Scheduling.h"
#include "SimulatedWiring.h"
#include "WholeImage.h"
#include "Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace korvex::bench {

namespace {

constexpr const char* kOnePerEnhancedFamily[] = {
    "PIC12F1822", "PIC16F1847", "PIC16F1509", "PIC16F1459", "PIC16F1519",
    "PIC12F1572", "PIC16F1619", "PIC16F1709", "PIC16F1719", "PIC16F1769",
    "PIC16F1779", "PIC16F1789", "PIC16F1939"};

struct Run {
    double wallNs = 0;
    double floorNs = 0;
    std::string failure; // empty when programmed and verified
};

Run ProgramAndVerify(const Device& device, const jobs::DeviceImage& image) {
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    chip.SetWorstCase(true);
    const Adapter board = testing::KeyBoard();
    sim::SimulatedAdapter adapter(chip, wiring::kLpt1Base, tools::SimulatedWiring(board));
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    CountingWaits waits(precise);
    sim::SimClock clock(&waits); // the chip's time, following the waits asked for
    adapter.SetClock(&clock);
    ParallelPortLines lines(board, adapter, wiring::kLpt1Base);
    BitBangLink link(lines, clock, 0);
    jobs::JobView view;
    Run run;
    const auto start = Clock::now();
    {
        const CommandWaits command(clock);
        const jobs::JobResult programmed = jobs::ProgramChip(link, device, image, view);
        const jobs::JobResult verified = jobs::VerifyChip(
            link, device, image, image.cells.at(memory::ConfigFirst(device)), view);
        run.failure = !programmed.Succeeded() ? programmed.message
                      : !verified.Succeeded() ? verified.message
                                              : "";
    }
    run.wallNs = NsSince(start);
    run.floorNs = static_cast<double>(waits.sleptUs) * 1e3 +
                  static_cast<double>(waits.units) * waits.UnitNs();
    return run;
}

// Three runs of the device's whole image; the median one is reported.
void EnhancedFullChip(benchmark::State& state) {
    const Device& device = *FindDevice(kOnePerEnhancedFamily[state.range(0)]);
    const HexReading reading = ReadIntelHex(testing::WholeImage(device));
    const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    if (!built.image) {
        state.SkipWithError(built.error.Text().c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<Run> runs;
        for (int i = 0; i < 3; ++i) {
            runs.push_back(ProgramAndVerify(device, *built.image));
            if (!runs.back().failure.empty()) {
                state.SkipWithError(("the run ended with: " + runs.back().failure).c_str());
                return;
            }
        }
        std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) {
            return a.wallNs / a.floorNs < b.wallNs / b.floorNs;
        });
        state.counters["ratio"] = runs[1].wallNs / runs[1].floorNs;
        state.counters["wall_s"] = runs[1].wallNs / 1e9;
        state.counters["floor_s"] = runs[1].floorNs / 1e9;
        state.counters["rows"] = static_cast<double>(device.programWords / device.latches);
    }
    state.SetLabel(device.name);
}
BENCHMARK(EnhancedFullChip)
    ->DenseRange(0, kEnhancedFamilies - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace

const char* OnePerEnhancedFamily(int index) {
    return kOnePerEnhancedFamily[index];
}

} // namespace korvex::bench
