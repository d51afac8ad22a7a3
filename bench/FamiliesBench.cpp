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
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "FamilyRuns.h"

#include <benchmark/benchmark.h>

#include <iterator>

namespace korvex::bench {

namespace {

constexpr const char* kOnePerFamily[] = {
    "PIC16F84A", "PIC16F628A", "PIC16F88", "PIC16F819", "PIC16F887",
    // The rest of the classic mid-range
    "PIC12F675", "PIC16F690", "PIC16F616", "PIC16F785", "PIC16F917", "PIC16F727", "PIC16F77",
    "PIC16F716", "PIC16F84", "PIC16F628"};

void FamilyFullChip(benchmark::State& state) {
    FullChipRuns(state, *FindDevice(kOnePerFamily[state.range(0)]), KorvexAdapter());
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
