// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetLines.h"

#include "BuiltInAdapters.h"
#include "ParallelPortLines.h"

namespace korvex {

namespace {

LineBackend* gLines = nullptr;

LineBackend& KorvexLines() {
    static ParallelPortLines lines(KorvexAdapter());
    return lines;
}

} // namespace

LineBackend& InstalledLines() {
    return gLines != nullptr ? *gLines : KorvexLines();
}

ScopedLines::ScopedLines(LineBackend* lines) : previous_(gLines) {
    gLines = lines;
}

ScopedLines::~ScopedLines() {
    gLines = previous_;
}

void DriveTarget(const ProgrammerState& state, uint8_t lines) {
    const bool supply = (lines & target::kSupply) != 0;
    // The programming voltage first where it drops with the supply.
    const LineLevel step[] = {{Line::Vpp, (lines & target::kVpp) != 0},
                              {Line::Vdd, supply},
                              {Line::Run, supply},
                              {Line::Pgm, false},
                              {Line::Clock, (lines & target::kClock) != 0}};
    InstalledLines().Drive(state.PortBase, step);
}

void DriveDataLine(const ProgrammerState& state, bool high) {
    const LineLevel step[] = {{Line::DataOut, high}, {Line::DataDirection, true}};
    InstalledLines().Drive(state.PortBase, step);
}

void ReleaseDataLine(const ProgrammerState& state) {
    InstalledLines().ReleaseData(state.PortBase);
}

bool ReadDataLine(const ProgrammerState& state) {
    return InstalledLines().ReadData(state.PortBase);
}

void DriveLines(const ProgrammerState& state, std::span<const LineLevel> levels) {
    InstalledLines().Drive(state.PortBase, levels);
}

bool AdapterSwitchesVdd() {
    return InstalledLines().Description().Has(Line::Vdd);
}

} // namespace korvex
