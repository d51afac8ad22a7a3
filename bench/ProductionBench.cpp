// SPDX-License-Identifier: GPL-3.0-or-later
// A production bench's costs: four simulated stations programmed by one
// korvex-cli command against one station alone (each a whole PIC16F877 from a
// full-chip file, the median of three commands), and a serial number's claim
// (synced to the disk), its mark and a log row in the production database
// (the median of 200 each).
#include "BenchSupport.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "ParallelPortLines.h"
#include "PreciseWaits.h"
#include "ProductionDb.h"
#include "ProgramJob.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TextFiles.h"
#include "Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <thread>
#include <vector>

namespace korvex::bench {

namespace {

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

std::filesystem::path FreshFolder(const char* name) {
    const auto folder =
        std::filesystem::temp_directory_path() /
        (std::string("korvex-bench-") + name + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    return folder;
}

void Stations(benchmark::State& state) {
    const int stations = static_cast<int>(state.range(0));
    const auto folder = FreshFolder("stations");
    const std::string file = (folder / "full.hex").string();
    std::ofstream(file) << testing::FullChipText();
    std::vector<double> walls;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            std::string command = std::string(KORVEX_CLI_PATH) + " -q --db '" +
                                  (folder / "production.sqlite").string() + "'";
            for (int s = 0; s < stations; ++s) {
                command +=
                    " -p 'sim:" + (folder / ("chip" + std::to_string(s) + ".hex")).string() + "'";
            }
            command += " program '" + file + "' >/dev/null";
            const auto start = Clock::now();
            if (std::system(command.c_str()) != 0) {
                state.SkipWithError("the command failed");
                break;
            }
            walls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
    }
    state.counters["wall_s"] = Median(walls);
    std::filesystem::remove_all(folder);
}
BENCHMARK(Stations)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

void ClaimAndLog(benchmark::State& state) {
    const auto folder = FreshFolder("db");
    std::string error;
    auto db = platform::ProductionDb::Open((folder / "production.sqlite").string(), error);
    if (!db) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<double> claims;
    std::vector<double> marks;
    std::vector<double> rows;
    for (auto _ : state) {
        for (int i = 0; i < 200; ++i) {
            const auto start = Clock::now();
            const auto claimed = db->Claim("bench", 1, 1, 1'000'000, "sim", error);
            const auto claimedAt = Clock::now();
            if (!claimed || !db->Finish("bench", claimed->number, true, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            const auto finishedAt = Clock::now();
            platform::LogRow row;
            row.command = "program";
            row.serial = claimed->number;
            row.outcome = "success";
            if (!db->Log(row, error)) {
                state.SkipWithError(error.c_str());
                return;
            }
            claims.push_back(std::chrono::duration<double, std::milli>(claimedAt - start).count());
            marks.push_back(
                std::chrono::duration<double, std::milli>(finishedAt - claimedAt).count());
            rows.push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - finishedAt).count());
        }
    }
    state.counters["claim_ms"] = Median(claims);
    state.counters["mark_ms"] = Median(marks);
    state.counters["log_ms"] = Median(rows);
    db.reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(ClaimAndLog)->Iterations(1)->Unit(benchmark::kMillisecond);

// A PIC16F628A's first 64 program words and its configuration word programmed
// with the real waits, on one simulated chip of its own.
bool ProgramWithRealWaits() {
    const Device& device = *FindDevice("PIC16F628A");
    jobs::DeviceImage image;
    for (uint16_t a = 0; a < 64; ++a) {
        image.cells[a] = static_cast<uint16_t>(0x3400 | a);
    }
    image.cells[memory::ConfigFirst(device)] = 0x3F70;
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    sim::SimulatedAdapter adapter(chip);
    platform::ThreadScheduling scheduling;
    platform::PreciseWaits precise(&scheduling);
    sim::SimClock clock(&precise);
    adapter.SetClock(&clock);
    ParallelPortLines lines(KorvexAdapter(), adapter, wiring::kLpt1Base);
    BitBangLink link(lines, clock, 0);
    jobs::JobView view;
    const CommandWaits command(clock);
    return jobs::ProgramChip(link, device, image, view).Succeeded();
}

// Several links in one process, one thread each, with the real waits: what
// several adapters at once cost against one alone when the chips' cycles,
// not the processor, set the pace (the median of three).
void LinksAtOnce(benchmark::State& state) {
    const auto links = static_cast<int>(state.range(0));
    std::vector<double> walls;
    for (auto _ : state) {
        for (int run = 0; run < 3; ++run) {
            std::vector<std::thread> threads;
            std::vector<char> ok(static_cast<std::size_t>(links), 0);
            const auto start = Clock::now();
            for (int i = 0; i < links; ++i) {
                threads.emplace_back(
                    [&ok, i] { ok[static_cast<std::size_t>(i)] = ProgramWithRealWaits(); });
            }
            for (std::thread& t : threads) {
                t.join();
            }
            walls.push_back(std::chrono::duration<double>(Clock::now() - start).count());
            if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
                state.SkipWithError("a chip was not programmed");
                return;
            }
        }
    }
    state.counters["wall_s"] = Median(walls);
}
BENCHMARK(LinksAtOnce)->Arg(1)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvex::bench
