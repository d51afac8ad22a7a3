// SPDX-License-Identifier: GPL-3.0-or-later
// A full-chip program and verify (FamilyRuns.h) of one device of each
// enhanced mid-range family, by the low-voltage key, with the row cycles it
// took: program memory goes a row at a time through the part's latches, and a
// 16K-word PIC16F1939, with 8 latches, is 2048 row cycles of 2.5 ms.
#include "BenchSupport.h"
#include "DeviceTable.h"
#include "EnhancedBench.h"
#include "FamilyRuns.h"

#include <benchmark/benchmark.h>

namespace korvex::bench {

namespace {

constexpr const char* kOnePerEnhancedFamily[] = {
    "PIC12F1822", "PIC16F1847", "PIC16F1509", "PIC16F1459", "PIC16F1519",
    "PIC12F1572", "PIC16F1619", "PIC16F1709", "PIC16F1719", "PIC16F1769",
    "PIC16F1779", "PIC16F1789", "PIC16F1939"};

void EnhancedFullChip(benchmark::State& state) {
    const Device& device = *FindDevice(kOnePerEnhancedFamily[state.range(0)]);
    FullChipRuns(state, device, testing::KeyBoard());
    state.counters["rows"] = static_cast<double>(device.programWords / device.latches);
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
