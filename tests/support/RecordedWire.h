// SPDX-License-Identifier: GPL-3.0-or-later
// Installs a recorder (optionally in front of a target) for one test and keeps
// the lines it wrote.
#pragma once

#include "PortLines.h"
#include "ProgrammerState.h"
#include "WireRecorder.h"

#include <memory>

namespace korvex::testing {

struct RecordedWire {
    explicit RecordedWire(PortBackend* target = nullptr, uint8_t idleStatus = 0)
        : recorder(target, trace.Sink(), idleStatus), installed(&recorder, &recorder) {}

    TraceLines trace;
    WireRecorder recorder;
    ScopedPort installed;
};

// A state as the main window leaves it at start-up: LPT1 at 378H, Delay 1.
inline std::unique_ptr<ProgrammerState> StartupState(int32_t delay = 1, uint16_t base = 0x378) {
    auto state = std::make_unique<ProgrammerState>();
    state->PortNumber = base == 0x378 ? 1 : 2;
    state->PortBase = base;
    state->Delay = delay;
    return state;
}

} // namespace korvex::testing
