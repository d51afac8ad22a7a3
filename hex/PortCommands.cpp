#include "PortCommands.h"

#include "DeviceOperations.h"
#include "PortLines.h"

namespace korvex {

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

void EraseCommand(ProgrammerState& state, ProgrammerView& view) {
    if (PortAvailable(state, view)) {
        EraseOnly(state);
        ReportPortFault(view);
    }
}

void ResetCommand(ProgrammerState& state, ProgrammerView& view) {
    if (PortAvailable(state, view)) {
        ResetTarget(state);
        ReportPortFault(view);
    }
}

} // namespace korvex
