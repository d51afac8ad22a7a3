// SPDX-License-Identifier: GPL-3.0-or-later
// The parts of a run: the millisecond sleep, one delay unit, a port write, and
// loading the largest file.
#include "BenchSupport.h"
#include "OpenCommand.h"
#include "PortLines.h"
#include "PreciseWaits.h"
#include "SilentView.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "WireRecorder.h"
#include "Wiring.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <unistd.h>
#include <vector>

namespace korvex::bench {

namespace {

// A thousand 2 ms sleeps: outside a command (the thread as it is), and inside
// one with the thread's real scheduling (raised to real time where allowed).
void SleepTwoMilliseconds(benchmark::State& state) {
    const bool inCommand = state.range(0) != 0;
    NotingScheduling scheduling;
    platform::PreciseWaits waits(inCommand ? &scheduling : nullptr);
    ScopedPort installed(nullptr, &waits);
    for (auto _ : state) {
        std::vector<double> overshootUs;
        overshootUs.reserve(1000);
        {
            const CommandScope command;
            for (int i = 0; i < 1000; ++i) {
                const auto start = Clock::now();
                waits.SleepMilliseconds(2);
                overshootUs.push_back(NsSince(start) / 1000.0 - 2000.0);
            }
        }
        std::sort(overshootUs.begin(), overshootUs.end());
        state.counters["median_us"] = overshootUs[500];
        state.counters["p99_us"] = overshootUs[990];
        state.counters["realtime"] = scheduling.raised > 0 ? 1 : 0;
    }
}
BENCHMARK(SleepTwoMilliseconds)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void OneDelayUnit(benchmark::State& state) {
    for (auto _ : state) {
        platform::SpinOneUnit();
    }
}
BENCHMARK(OneDelayUnit);

void PortOutSimulatedChip(benchmark::State& state) {
    sim::SimulatedChip chip;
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

} // namespace

} // namespace korvex::bench
