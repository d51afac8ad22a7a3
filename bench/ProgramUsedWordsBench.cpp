// SPDX-License-Identifier: GPL-3.0-or-later
// Program memory costs what the file uses: program and verify a full-chip
// read-back file (every cell present, blank cells as 3FFFH and FFH) holding N
// used program words, at Delay 0, on the simulated PIC16F877 with the real
// waits, in one command as korvex-cli runs it.
//
// The floor is what the protocol asks for the cells that are not blank: after
// the chip erase every cell is blank and the blank ones are only read back, so
// it is the erase's wait plus one write cycle for each used program word, ID
// location or configuration word and each used EEPROM byte, at the times the
// device's algorithm gives (StepTimes; on the PIC16F87X 16 ms for the erase of
// an unprotected chip, two bulk erases of DS39025 section 2.5.1; 4 ms for a
// Begin Programming Only cycle, the longest of DS39025 Table 6-1; 8 ms for an
// EEPROM erase/write cycle, DS30292 parameter D122), plus the delay units (none at
// Delay 0). The sleeps the run really asked for are counted too: were blank
// words written, they would show there and in the ratio.
//
// The same with 1,000 used words is also run beside two CPU-bound neighbours,
// with the thread's policy watched (PolicyWatch.h): the blank words' read-back
// after the last used word has no waits, and must not run at real-time
// priority for longer than the waits' hold.
#include "Algorithm.h"
#include "BenchSupport.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "BusyNeighbours.h"
#include "ChipJobs.h"
#include "DeviceImage.h"
#include "DeviceTable.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "ParallelPortLines.h"
#include "PolicyWatch.h"
#include "PreciseWaits.h"
#include "ProgramJob.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex::bench {

namespace {

struct ProgramMeasured {
    double wallNs = 0;
    double sleptNs = 0;
    uint64_t units = 0;
    PolicyWatch::Figures policy;
};

// The floor of the image's used cells on a device written one word at a time.
double FloorNs(const jobs::DeviceImage& image, const Device& device) {
    const Family& family = *device.family;
    double us = static_cast<double>(WaitsOf(family.eraseChip));
    for (const auto& [address, value] : image.cells) {
        const memory::Region region = memory::RegionOf(device, address);
        if (value == memory::BlankOf(region)) {
            continue;
        }
        us += static_cast<double>(region == memory::Region::Program ? WaitsOf(family.writeProgram)
                                  : region == memory::Region::Eeprom
                                      ? WaitsOf(family.writeEeprom)
                                      : WaitsOf(family.writeConfiguration));
    }
    return us * 1e3;
}

std::optional<ProgramMeasured> ProgramOnce(const jobs::DeviceImage& image, const Device& device,
                                           bool watched, std::string& error) {
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    sim::SimulatedAdapter adapter(chip);
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    CountingWaits waits(precise);
    ParallelPortLines lines(KorvexAdapter(), adapter, 0x378);
    BitBangLink link(lines, waits, 0);
    jobs::JobView view;
    ProgramMeasured m;
    std::optional<PolicyWatch> watch;
    if (watched) {
        watch.emplace();
    }
    const auto start = Clock::now();
    jobs::JobResult programmed;
    jobs::JobResult verified;
    {
        const CommandWaits command(waits);
        programmed = jobs::ProgramChip(link, device, image, view);
        if (programmed.Succeeded()) {
            verified = jobs::VerifyChip(link, device, image, kBenchConfigurationWord, view);
        }
    }
    m.wallNs = NsSince(start);
    if (watch) {
        m.policy = watch->Stop();
    }
    if (!programmed.Succeeded() || !verified.Succeeded() ||
        verified.cells != static_cast<int32_t>(image.cells.size())) {
        error = "program: " + programmed.message + "; verify: " + verified.message;
        return std::nullopt;
    }
    m.sleptNs = static_cast<double>(waits.sleptUs) * 1e3;
    m.units = waits.units;
    return m;
}

// The image of `used` words, checked against the device as korvex-cli does.
std::optional<jobs::DeviceImage> ImageOf(int32_t used, std::string& error) {
    const HexReading reading = ReadIntelHex(ReadBackImage(used));
    if (!reading.data) {
        error = reading.error.Text();
        return std::nullopt;
    }
    jobs::ImageBuilt built = jobs::BuildImage(*reading.data, WindowDevice());
    if (!built.image) {
        error = built.error.Text();
        return std::nullopt;
    }
    return std::move(built.image);
}

// Three runs, sorted by wall time; nothing where one failed (the state skipped).
std::vector<ProgramMeasured> ThreeRuns(benchmark::State& state, const jobs::DeviceImage& image,
                                       bool watched) {
    std::vector<ProgramMeasured> runs;
    std::string error;
    for (int i = 0; i < 3; ++i) {
        const auto run = ProgramOnce(image, WindowDevice(), watched, error);
        if (!run) {
            state.SkipWithError(error.c_str());
            return {};
        }
        runs.push_back(*run);
    }
    std::sort(runs.begin(), runs.end(), [](const ProgramMeasured& a, const ProgramMeasured& b) {
        return a.wallNs < b.wallNs;
    });
    return runs;
}

void ProgramUsedWords(benchmark::State& state) {
    std::string error;
    const auto image = ImageOf(static_cast<int32_t>(state.range(0)), error);
    if (!image) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double floorNs = FloorNs(*image, WindowDevice());
    for (auto _ : state) {
        const std::vector<ProgramMeasured> runs = ThreeRuns(state, *image, false);
        if (runs.empty()) {
            return;
        }
        const ProgramMeasured& median = runs[1];
        state.counters["cells"] = static_cast<double>(image->cells.size());
        state.counters["wall_s"] = median.wallNs / 1e9;
        state.counters["floor_s"] = floorNs / 1e9;
        state.counters["slept_s"] = median.sleptNs / 1e9;
        state.counters["units"] = static_cast<double>(median.units);
        state.counters["ratio"] = median.wallNs / floorNs;
        state.counters["best_ratio"] = runs[0].wallNs / floorNs;
    }
}
BENCHMARK(ProgramUsedWords)->Arg(1000)->Arg(8192)->Iterations(1)->Unit(benchmark::kSecond);

void ProgramUsedWordsPriority(benchmark::State& state) {
    const int neighbours = static_cast<int>(state.range(0));
    std::string error;
    const auto image = ImageOf(1000, error);
    if (!image) {
        state.SkipWithError(error.c_str());
        return;
    }
    const double floorNs = FloorNs(*image, WindowDevice());
    for (auto _ : state) {
        std::vector<ProgramMeasured> runs;
        {
            BusyNeighbours busy(neighbours);
            if (!busy.AllStarted(neighbours)) {
                state.SkipWithError("the neighbour processes could not be started");
                return;
            }
            runs = ThreeRuns(state, *image, true);
        }
        if (runs.empty()) {
            return;
        }
        double longestRun = 0;
        double worstGap = 0;
        for (const ProgramMeasured& run : runs) {
            longestRun = std::max(longestRun, run.policy.longestRunNs);
            worstGap = std::max(worstGap, run.policy.worstGapNs);
        }
        const ProgramMeasured& median = runs[1];
        state.counters["ratio"] = median.wallNs / floorNs;
        state.counters["longest_realtime_run_ms"] = longestRun / 1e6;
        state.counters["sample_gap_ms"] = worstGap / 1e6;
        state.counters["realtime_share"] = median.policy.realtimeNs / median.wallNs;
        state.counters["realtime_cpu_share"] = median.policy.realtimeCpuNs / median.wallNs;
    }
}
BENCHMARK(ProgramUsedWordsPriority)->Arg(0)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

} // namespace korvex::bench
