// SPDX-License-Identifier: GPL-3.0-or-later
// The window's lines on Korvex's own adapter (Wiring.h), as its sequences set
// them: a step writes the supply, the programming voltage and the clock
// together to the data register; the data line is the control register's
// strobe; the chip's data line is read from the status register. Every write
// goes to the installed port (PortLines.h).
#pragma once

#include "ProgrammerState.h"
#include "Wiring.h"

#include <cstdint>

namespace korvex {

// The lines of a step as flags, the values the ProgrammerState's shadows keep
// (RunBit, ProgBit, ClockBit): the data register's bits.
namespace shadow {
inline constexpr uint8_t kClock = wiring::kClockLine;
inline constexpr uint8_t kSupply = wiring::kRunLine; // the run line: supply on, MCLR released
inline constexpr uint8_t kVpp = wiring::kProgrammingLine;
inline constexpr uint8_t kProgrammingMode = wiring::kProgrammingMode;
} // namespace shadow

// One step: the supply, the programming voltage and the clock as `lines` has them.
void DriveLines(const ProgrammerState& state, uint8_t lines);
// The PC drives the data line: high (released) or low.
void DriveDataLine(const ProgrammerState& state, bool high);
// The data line left to the target.
void ReleaseDataLine(const ProgrammerState& state);
bool ReadDataLine(const ProgrammerState& state);

} // namespace korvex
