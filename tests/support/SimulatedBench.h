// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip of a device behind the simulated adapter at LPT1, with its
// clock following the waits asked for and nothing really waited; a link to it
// over Korvex's own adapter; and a job view that records.
#pragma once

#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "JobView.h"
#include "NoWaits.h"
#include "ParallelPortLines.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <memory>
#include <string>
#include <vector>

namespace korvex::testing {

struct RecordingView : jobs::JobView {
    void Note(const std::string& text) override { notes.push_back(text); }
    bool StopRequested() override { return ++asked > stopAfter; }
    std::vector<std::string> notes;
    int asked = 0;
    int stopAfter = 1 << 30; // questions answered "go on" before a stop is asked for
};

struct SimulatedBench {
    explicit SimulatedBench(const Device& device = WindowDevice(), int32_t delay = 0)
        : chip(*sim::FindSheet(device.name)), adapter(chip), link(lines, clock, delay) {
        adapter.SetClock(&clock);
    }

    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter;
    NoWaits noWaits;
    sim::SimClock clock{&noWaits};
    ParallelPortLines lines{KorvexAdapter(), adapter, 0x378};
    BitBangLink link;
    RecordingView view;
};

} // namespace korvex::testing
