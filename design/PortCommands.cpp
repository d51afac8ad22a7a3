// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortCommands.h"

#include "DeviceOperations.h"
#include "PortLines.h"
#include "StatusTexts.h"
#include "Wiring.h"

namespace korvex {

void StoreOptions(ProgrammerState& state, PortChoice port, int32_t delay) {
    state.Delay = delay;
    if (port == PortChoice::Lpt1) {
        state.PortNumber = 1;
        state.PortBase = wiring::kLpt1Base;
    } else if (port == PortChoice::Lpt2) {
        state.PortNumber = 2;
        state.PortBase = wiring::kLpt2Base;
    }
}

void TakeOptions(ProgrammerState& state, ProgrammerView& view) {
    StoreOptions(state, view.OptionsPort(), view.OptionsDelay());
    view.SetStatusPanel0(PortStatusText(state.PortNumber, state.PortBase));
}

bool PortAvailable(const ProgrammerState& state, ProgrammerView& view) {
    if (const auto refusal = AcquirePort(state.PortBase)) {
        view.ShowMessage(*refusal);
        return false;
    }
    return true;
}

bool ReportPortFault(ProgrammerView& view) {
    if (const auto fault = PortFault()) {
        view.ShowMessage(*fault);
        return true;
    }
    return false;
}

bool EraseCommand(ProgrammerState& state, ProgrammerView& view) {
    const CommandScope command;
    if (!PortAvailable(state, view)) {
        return false;
    }
    EraseOnly(state);
    return !ReportPortFault(view);
}

bool ResetCommand(ProgrammerState& state, ProgrammerView& view) {
    const CommandScope command;
    if (!PortAvailable(state, view)) {
        return false;
    }
    ResetTarget(state);
    return !ReportPortFault(view);
}

} // namespace korvex
