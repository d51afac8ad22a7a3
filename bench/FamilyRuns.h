// SPDX-License-Identifier: GPL-3.0-or-later
// A full-chip program and verify of a device (every program word, the ID
// locations, every configuration word and every data EEPROM byte, the tests'
// whole image), at Delay 0 with the real waits, into its simulated chip on a
// clock of its own, a worst-case part, so that a wait shorter than the
// longest time the chip's sheet gives fails the verify; through the adapter
// `board`, wired to the simulated chip alike. Its floor: the sleeps the
// algorithm asked for (each document's longest time, or its one figure with
// the margin), plus the transfer (the delay units spun, at the length one
// unit had during the run; none at Delay 0). Three runs; the median one's
// wall time, floor and their ratio are the counters, with where the time over
// the floor went: the sleeps' overshoot, and the time outside the sleeps (the
// bits clocked through the lines, the work between the waits).
#pragma once

#include "Adapter.h"
#include "Device.h"

#include <benchmark/benchmark.h>

namespace korvex::bench {

void FullChipRuns(benchmark::State& state, const Device& device, const Adapter& board);

} // namespace korvex::bench
