// SPDX-License-Identifier: GPL-3.0-or-later
#include "FamilyRuns.h"

#include "BenchSupport.h"
#include "BitBangLink.h"
#include "CalibrationLog.h"
#include "ChipJobs.h"
#include "DeviceImage.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "ParallelPortLines.h"
#include "PreciseWaits.h"
#include "ProgramJob.h"
#include "Scheduling.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "SimulatedWiring.h"
#include "WholeImage.h"
#include "Wiring.h"

#include <algorithm>
#include <cstdio>
#include <stdlib.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace korvex::bench {

namespace {

struct FamilyRun {
    double wallNs = 0;
    double floorNs = 0;
    double overshootNs = 0; // the sleeps as they ran, over what was asked
    double betweenNs = 0;   // the wall time outside the sleeps
    std::string failure;    // empty when programmed and verified
};

FamilyRun ProgramAndVerify(const Device& device, const jobs::DeviceImage& image,
                           const Adapter& board) {
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    chip.SetWorstCase(true);
    sim::SimulatedAdapter adapter(chip, wiring::kLpt1Base, tools::SimulatedWiring(board));
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    CountingWaits waits(precise);
    sim::SimClock clock(&waits); // the chip's time, following the waits asked for
    adapter.SetClock(&clock);
    ParallelPortLines lines(board, adapter, wiring::kLpt1Base);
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
    run.overshootNs = waits.sleptAsTheyRanNs - static_cast<double>(waits.sleptUs) * 1e3;
    run.betweenNs = run.wallNs - waits.sleptAsTheyRanNs;
    run.floorNs = static_cast<double>(waits.sleptUs) * 1e3 +
                  static_cast<double>(waits.units) * waits.UnitNs();
    return run;
}

} // namespace

void FullChipRuns(benchmark::State& state, const Device& device, const Adapter& board) {
    const HexReading reading = ReadIntelHex(testing::WholeImage(device));
    const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    if (!built.image) {
        state.SkipWithError(built.error.Text().c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<FamilyRun> runs;
        for (int i = 0; i < 3; ++i) {
            runs.push_back(ProgramAndVerify(device, *built.image, board));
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
        // Where the time over the floor went: the sleeps' overshoot, and the
        // work between the waits (clocking the bits through the lines).
        state.counters["overshoot_ms"] = runs[1].overshootNs / 1e6;
        state.counters["between_ms"] = runs[1].betweenNs / 1e6;
    }
    state.SetLabel(device.name);
}

} // namespace korvex::bench
