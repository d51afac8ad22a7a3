// SPDX-License-Identifier: GPL-3.0-or-later
#include "WindowLines.h"

#include "PortLines.h"

namespace korvex {

namespace {
uint16_t Register(const ProgrammerState& state, uint16_t offset) {
    return static_cast<uint16_t>(state.PortBase + offset);
}
} // namespace

void DriveLines(const ProgrammerState& state, uint8_t lines) {
    PortOut(Register(state, wiring::kDataOffset), lines);
}

void DriveDataLine(const ProgrammerState& state, bool high) {
    PortOut(Register(state, wiring::kControlOffset),
            high ? wiring::kDataLineReleased : wiring::kDataLineLow);
}

void ReleaseDataLine(const ProgrammerState& state) {
    DriveDataLine(state, true);
}

bool ReadDataLine(const ProgrammerState& state) {
    return (PortIn(Register(state, wiring::kStatusOffset)) & wiring::kDataLineIn) != 0;
}

} // namespace korvex
