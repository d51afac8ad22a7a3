// Korvex's speed figures: a full-chip run against its floor, the millisecond
// sleep, one delay unit, a port write, and loading the largest file.
#include "HexFile.h"
#include "OpenCommand.h"
#include "PreciseWaits.h"
#include "ProgramCommand.h"
#include "SilentView.h"
#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"
#include "WireRecorder.h"
#include "Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

using namespace korvex;
using Clock = std::chrono::steady_clock;

namespace {

double NsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

// The length of one delay unit on this machine: the shortest of several rounds,
// so that a round the machine was busy elsewhere does not count.
double MeasureUnitNs() {
    constexpr int kUnits = 100000;
    double best = 1e9;
    for (int round = 0; round < 7; ++round) {
        const auto start = Clock::now();
        for (int i = 0; i < kUnits; ++i) {
            platform::SpinOneUnit();
        }
        best = std::min(best, NsSince(start) / kUnits);
    }
    return best;
}

// Passes the waits on and adds up what was asked for.
class CountingWaits : public WaitService {
public:
    explicit CountingWaits(WaitService& inner) : inner_(inner) {}
    void SpinUnits(int32_t count) override {
        units += count;
        inner_.SpinUnits(count);
    }
    void SleepMilliseconds(uint32_t ms) override {
        sleptMs += ms;
        inner_.SleepMilliseconds(ms);
    }
    uint64_t units = 0;
    uint64_t sleptMs = 0;

private:
    WaitService& inner_;
};

std::string Record(uint16_t address, const std::vector<uint16_t>& words) {
    char text[16];
    std::string record = ":";
    unsigned sum = static_cast<unsigned>(words.size() * 2) + (address >> 8) + (address & 0xFF);
    std::snprintf(text, sizeof text, "%02X%04X00", static_cast<unsigned>(words.size() * 2),
                  static_cast<unsigned>(address));
    record += text;
    for (uint16_t w : words) {
        std::snprintf(text, sizeof text, "%02X%02X", w & 0xFF, w >> 8);
        record += text;
        sum += (w & 0xFFU) + (w >> 8);
    }
    std::snprintf(text, sizeof text, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

// All 8192 program words (varied values), the four ID locations and the
// configuration word.
std::string FullChipImage() {
    std::string text;
    uint32_t seed = 12345;
    for (uint32_t address = 0; address < 0x2000; address += 8) {
        std::vector<uint16_t> words;
        for (int i = 0; i < 8; ++i) {
            seed = seed * 1103515245U + 12345U;
            words.push_back(static_cast<uint16_t>((seed >> 8) & 0x3FFF));
        }
        text += Record(static_cast<uint16_t>(address * 2), words);
    }
    text += Record(0x4000, {0x0001, 0x0002, 0x0003, 0x0004});
    text += Record(0x400E, {0x3F72});
    return text + ":00000001FF\r\n";
}

// One run of the whole image at `delay`: its wall time and its floor, in ns.
std::pair<double, double> RunFullChip(const std::string& image, int32_t delay, double unitNs,
                                      std::string& ending) {
    sim::SimulatedPic16F877 chip;
    sim::SimulatedAdapter adapter(chip);
    platform::PreciseWaits precise;
    CountingWaits waits(precise);
    ScopedPort installed(&adapter, &waits);
    auto programmer = std::make_unique<ProgrammerState>();
    LoadText(*programmer, image);
    SilentView view(std::nullopt, PortChoice::Lpt1, delay);
    const auto start = Clock::now();
    ProgrammingRun(*programmer, view).SpeedButton1Click();
    const double wallNs = NsSince(start);
    ending = view.messages.empty() ? std::string() : view.messages.back();
    const double floorNs =
        static_cast<double>(waits.sleptMs) * 1e6 + static_cast<double>(waits.units) * unitNs;
    return {wallNs, floorNs};
}

// Three runs; the median one is reported (this is a shared machine: a run can
// lose the processor for milliseconds at a time).
void FullChipRun(benchmark::State& state) {
    const auto delay = static_cast<int32_t>(state.range(0));
    const std::string image = FullChipImage();
    for (auto _ : state) {
        std::vector<std::pair<double, double>> runs; // (ratio, wall)
        for (int i = 0; i < 3; ++i) {
            const double unitNs = MeasureUnitNs();
            std::string ending;
            const auto [wallNs, floor] = RunFullChip(image, delay, unitNs, ending);
            if (ending != "Down load data 8197 words complete") {
                state.SkipWithError(("the run ended with: " + ending).c_str());
                return;
            }
            runs.emplace_back(wallNs / floor, wallNs);
        }
        std::sort(runs.begin(), runs.end());
        state.counters["ratio"] = runs[1].first;
        state.counters["best_ratio"] = runs[0].first;
        state.counters["wall_s"] = runs[1].second / 1e9;
        state.counters["floor_s"] = runs[1].second / runs[1].first / 1e9;
    }
}
BENCHMARK(FullChipRun)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

void SleepTwoMilliseconds(benchmark::State& state) {
    platform::PreciseWaits waits;
    for (auto _ : state) {
        std::vector<double> overshootUs;
        overshootUs.reserve(1000);
        for (int i = 0; i < 1000; ++i) {
            const auto start = Clock::now();
            waits.SleepMilliseconds(2);
            overshootUs.push_back(NsSince(start) / 1000.0 - 2000.0);
        }
        std::sort(overshootUs.begin(), overshootUs.end());
        state.counters["median_us"] = overshootUs[500];
        state.counters["p99_us"] = overshootUs[990];
    }
}
BENCHMARK(SleepTwoMilliseconds)->Iterations(1)->Unit(benchmark::kMillisecond);

void OneDelayUnit(benchmark::State& state) {
    for (auto _ : state) {
        platform::SpinOneUnit();
    }
}
BENCHMARK(OneDelayUnit);

void PortOutSimulatedChip(benchmark::State& state) {
    sim::SimulatedPic16F877 chip;
    sim::SimulatedAdapter adapter(chip);
    ScopedPort installed(&adapter, nullptr);
    // A steady stream of clock pulses in programming mode, as a transfer writes.
    PortOut(wiring::kLpt1Base + wiring::kControlOffset, wiring::kDataLineLow);
    PortOut(wiring::kLpt1Base, wiring::kClockLow);
    uint8_t value = wiring::kClockHigh;
    for (auto _ : state) {
        PortOut(wiring::kLpt1Base, value);
        value ^= wiring::kClockLine;
    }
}
BENCHMARK(PortOutSimulatedChip);

void PortOutTraceRecorder(benchmark::State& state) {
    uint64_t bytes = 0;
    WireRecorder recorder(nullptr, [&bytes](std::string_view line) { bytes += line.size(); });
    ScopedPort installed(&recorder, &recorder);
    uint8_t value = wiring::kClockHigh;
    for (auto _ : state) {
        PortOut(wiring::kLpt1Base, value);
        value ^= wiring::kClockLine;
    }
    benchmark::DoNotOptimize(bytes);
}
BENCHMARK(PortOutTraceRecorder);

void LoadLargestFile(benchmark::State& state) {
    std::string text;
    while (text.size() + 45 <= static_cast<std::size_t>(kHexTextSize)) {
        text += ":10000000000102030405060708090A0B0C0D0E0F78\r\n";
    }
    text.resize(kHexTextSize, '\n');
    const std::string path = "/tmp/korvex-bench-" + std::to_string(::getpid()) + ".hex";
    std::ofstream(path, std::ios::binary) << text;
    SilentView view(path);
    auto programmer = std::make_unique<ProgrammerState>();
    for (auto _ : state) {
        benchmark::DoNotOptimize(OpenHexFile(*programmer, view));
    }
    std::remove(path.c_str());
}
BENCHMARK(LoadLargestFile)->Unit(benchmark::kMicrosecond);

// Keeps every result for the table, and shows them on the console as usual. A
// benchmark that did not run, or stopped with an error, has no result.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) {
                continue;
            }
            Result& r = results[run.benchmark_name()];
            r.counters["ns"] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
            for (const auto& [name, counter] : run.counters) {
                r.counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // A counter of a benchmark ("ns": its time per iteration), when it was measured.
    std::optional<double> Figure(const std::string& benchmark, const std::string& counter) const {
        const auto run = results.find(benchmark);
        if (run == results.end()) {
            return std::nullopt;
        }
        const auto value = run->second.counters.find(counter);
        if (value == run->second.counters.end()) {
            return std::nullopt;
        }
        return value->second;
    }

private:
    struct Result {
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;

    static double TimeUnitToNs(benchmark::TimeUnit unit) {
        switch (unit) {
        case benchmark::kSecond:
            return 1e9;
        case benchmark::kMillisecond:
            return 1e6;
        case benchmark::kMicrosecond:
            return 1e3;
        default:
            return 1;
        }
    }
};

// One row of the table: a figure that was not measured says so, and meets no goal.
std::string Row(const std::string& figure, std::optional<double> value, const char* format,
                const std::string& goal = "", const std::function<bool(double)>& met = {}) {
    std::string measured = "not measured";
    std::string verdict = met ? "not measured" : "";
    if (value) {
        char text[64];
        std::snprintf(text, sizeof text, format, *value);
        measured = text;
        if (met) {
            verdict = met(*value) ? "yes" : "no";
        }
    }
    return "| " + figure + " | " + measured + " | " + goal + " | " + verdict + " |\n";
}

std::string Table(const Collector& c) {
    std::string table = "| figure | measured | goal | met |\n|---|---|---|---|\n";
    for (int delay : {0, 1}) {
        const std::string run = "FullChipRun/" + std::to_string(delay) + "/iterations:1";
        const std::string label = "full-chip run, Delay " + std::to_string(delay);
        // Wall time and floor are those of the median run.
        table += Row(label + ": wall time", c.Figure(run, "wall_s"), "%.3f s");
        table += Row(label + ": floor (sleeps + spin units)", c.Figure(run, "floor_s"), "%.3f s");
        table += Row(label + ": ratio to the floor (median of 3 runs)", c.Figure(run, "ratio"),
                     "%.4f", "<= 1.01", [](double r) { return r > 0 && r <= 1.01; });
        table += Row(label + ": ratio to the floor (best of 3 runs)", c.Figure(run, "best_ratio"),
                     "%.4f");
    }
    const std::string sleep = "SleepTwoMilliseconds/iterations:1";
    table += Row("2 ms sleep: median overshoot", c.Figure(sleep, "median_us"), "%.1f us",
                 "<= 20 us", [](double us) { return us <= 20; });
    table += Row("2 ms sleep: 99th-percentile overshoot", c.Figure(sleep, "p99_us"), "%.1f us");
    table += Row("one delay unit (500 loop iterations)", c.Figure("OneDelayUnit", "ns"), "%.1f ns",
                 "every iteration runs", [](double ns) { return ns / 500 >= 0.1; });
    table += Row("PortOut through the simulated chip", c.Figure("PortOutSimulatedChip", "ns"),
                 "%.1f ns", "<= 50 ns", [](double ns) { return ns <= 50; });
    table += Row("PortOut through the trace recorder", c.Figure("PortOutTraceRecorder", "ns"),
                 "%.1f ns");
    std::optional<double> load = c.Figure("LoadLargestFile", "ns");
    if (load) {
        *load /= 1000;
    }
    table += Row("load of a 50,001-character file (count and load)", load, "%.1f us", "< 1000 us",
                 [](double us) { return us < 1000; });
    return table;
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();
    const std::string table = Table(collector);
    std::fputs(table.c_str(), stdout);
    if (const char* path = std::getenv("KORVEX_BENCH_TABLE")) {
        std::ofstream(path) << table;
    }
    return 0;
}
