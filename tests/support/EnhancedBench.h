// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip of an enhanced mid-range device behind a parallel-port
// board wired either way: Korvex's own adapter (high-voltage entry), or a
// board for the low-voltage key (a supply line, an mclr line that holds MCLR
// low, the clock and the data line, no programming voltage). The chip keeps
// the time on a clock of its own that follows the waits; the sleeps can be cut
// short (ShortenedSleeps) to see a wait that is too short fail.
#pragma once

#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "ParallelPortLines.h"
#include "ShortenedSleeps.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedBench.h"
#include "SimulatedChip.h"
#include "SimulatedWiring.h"

namespace korvex::testing {

// The low-voltage board on DB25 pins: Vdd on D1, MCLR held low by D3, the
// clock on D0, the data line as Korvex's (strobe out, acknowledge in).
inline Adapter KeyBoard() {
    Adapter a;
    a.name = "key-board";
    a.Pin(Line::Vdd) = LinePin{3};
    a.Pin(Line::Mclr) = LinePin{5};
    a.Pin(Line::Clock) = LinePin{2};
    a.Pin(Line::DataOut) = LinePin{1};
    a.Pin(Line::DataIn) = LinePin{10};
    return a;
}

enum class Board : uint8_t { HighVoltage, Key };

struct EnhancedBench {
    explicit EnhancedBench(const Device& device, Board board, int32_t delay = 0)
        : device(device), chip(*sim::FindSheet(device.name)),
          wiredAs(board == Board::Key ? KeyBoard() : KorvexAdapter()),
          adapter(chip, 0x378, tools::SimulatedWiring(wiredAs)), waits(clock),
          lines(wiredAs, adapter, 0x378), link(lines, waits, delay) {
        adapter.SetClock(&clock);
    }

    const Device& device;
    sim::SimulatedChip chip;
    Adapter wiredAs;
    sim::SimulatedAdapter adapter;
    sim::SimClock clock;
    ShortenedSleeps waits;
    ParallelPortLines lines;
    BitBangLink link;
    RecordingView view;
};

} // namespace korvex::testing
