// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip of a device behind the simulated adapter, installed as the
// port for one test, with its clock following the waits asked for and nothing
// really waited; a programmer state at LPT1; and a job view that records.
#pragma once

#include "DeviceTable.h"
#include "JobView.h"
#include "NoWaits.h"
#include "PortLines.h"
#include "RecordedWire.h"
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
    explicit SimulatedBench(const Device& device = kPic16F877, int32_t delay = 0)
        : chip(*sim::FindSheet(device.name)), adapter(chip), installed(&adapter, &clock), state(StartupState(delay)) {
        adapter.SetClock(&clock);
    }

    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter;
    NoWaits noWaits;
    sim::SimClock clock{&noWaits};
    ScopedPort installed;
    std::unique_ptr<ProgrammerState> state;
    RecordingView view;
};

} // namespace korvex::testing
