// SPDX-License-Identifier: GPL-3.0-or-later
// The target's lines as the engine's sequences set them: a step sets the
// supply, the programming voltage and the clock together, and the data line on
// its own. The installed line backend (LineBackend.h) puts them on the port as
// its adapter is wired; with none installed they go to Korvex's own adapter on
// the installed port backend, so that every register write is the one the
// window's sequences always made.
#pragma once

#include "LineBackend.h"
#include "ProgrammerState.h"

#include <cstdint>

namespace korvex {

// The lines of a step as flags, the values the ProgrammerState's shadows keep
// (RunBit, ProgBit, ClockBit). On Korvex's own adapter they are also the data
// register's bits.
namespace target {
inline constexpr uint8_t kClock = 0x01;
inline constexpr uint8_t kSupply = 0x02; // the run line, and Vdd where it is switched
inline constexpr uint8_t kVpp = 0x08;
inline constexpr uint8_t kProgrammingMode = kSupply | kVpp;
} // namespace target

// The backend the engine drives: the installed one, or Korvex's own adapter.
LineBackend& InstalledLines();

// Installs a line backend for one scope (null: Korvex's own adapter) and puts
// the previous one back when it ends.
class ScopedLines {
public:
    explicit ScopedLines(LineBackend* lines);
    ~ScopedLines();
    ScopedLines(const ScopedLines&) = delete;
    ScopedLines& operator=(const ScopedLines&) = delete;

private:
    LineBackend* previous_;
};

// One step: the supply (the run and Vdd lines), the programming voltage and
// the clock as `lines` has them; PGM, where the adapter has it, held low.
void DriveTarget(const ProgrammerState& state, uint8_t lines);
// The PC drives the data line: high or low.
void DriveDataLine(const ProgrammerState& state, bool high);
// The data line left to the target.
void ReleaseDataLine(const ProgrammerState& state);
bool ReadDataLine(const ProgrammerState& state);
// Any lines at all, for the line test.
void DriveLines(const ProgrammerState& state, std::span<const LineLevel> levels);

// Whether the installed adapter switches Vdd apart from MCLR: only then can the
// programming voltage come first.
bool AdapterSwitchesVdd();

} // namespace korvex
