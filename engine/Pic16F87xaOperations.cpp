// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87xaOperations.h"

#include "DeviceOperations.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

namespace {
void Command(ProgrammerState& s, uint8_t code) {
    SendCommand(s, code, 0, kModeCommandOnly);
}
} // namespace

void ChipErase87xa(ProgrammerState& state) {
    state.ClockBit = 0;
    EnterProgramMode(state);
    // With the counter in the configuration space the erase takes the ID
    // locations and the configuration word too.
    SendCommand(state, icsp::LoadConfiguration, 0x3FFF, kModeWithData);
    Command(state, icsp::ChipErase);
    Sleep(kChipEraseMs);
    LeaveProgramMode(state);
    DelayUnits(state.Delay);
    EnterProgramMode(state); // back at address 0
    state.CurrentAddress = 0;
}

void LoadLatch87xa(ProgrammerState& state, uint16_t word) {
    SendCommand(state, icsp::LoadDataProgram, word, kModeWithData);
}

void ProgramBlock87xa(ProgrammerState& state) {
    Command(state, icsp::BeginProgrammingOnly);
    Sleep(kExternallyTimedProgramMs);
    Command(state, icsp::EndProgramming);
}

void EraseAndProgram87xa(ProgrammerState& state) {
    Command(state, icsp::BeginEraseProgramming);
    Sleep(kInternallyTimedProgramMs);
}

} // namespace korvex
