// SPDX-License-Identifier: GPL-3.0-or-later
// Erase and Reset as the window runs them, and the port checks every command
// makes: a port that cannot be had is reported once and the command does nothing;
// a port lost in the middle of a command is reported when the command stops.
#pragma once

#include "ProgrammerState.h"
#include "ProgrammerView.h"

namespace korvex {

// The Delay the window starts with, in the state and in the Options dialog.
inline constexpr int32_t kStartDelay = 1;

// The one writer of the port and the Delay in the state: start-up, the Options
// dialog's OK and TakeOptions all store them through it. Neither leaves the port
// as it was.
void StoreOptions(ProgrammerState& state, PortChoice port, int32_t delay);
// The Delay and the port as Options has them, taken into the state; the port
// shown in the status bar's first panel. Every command that runs a file or a
// job starts with it: the Options dialog owns the Delay, the run receives it.
void TakeOptions(ProgrammerState& state, ProgrammerView& view);
// Shows the refusal and returns false when the port at PortBase cannot be used.
bool PortAvailable(const ProgrammerState& state, ProgrammerView& view);
// Shows the fault and returns true when the port stopped working.
bool ReportPortFault(ProgrammerView& view);

// Each returns true when it ran to its end on a working port.
bool EraseCommand(ProgrammerState& state, ProgrammerView& view);
bool ResetCommand(ProgrammerState& state, ProgrammerView& view);

} // namespace korvex
