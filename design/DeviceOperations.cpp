// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceOperations.h"

#include "PortLines.h"
#include "SerialTransfer.h"
#include "WindowLines.h"

namespace korvex {

namespace {

void WriteShadow(const ProgrammerState& s) {
    DriveLines(s, static_cast<uint8_t>(s.RunBit | s.ProgBit));
}

void Command(ProgrammerState& s, uint8_t code) {
    SendCommand(s, code, 0, kModeCommandOnly);
}

} // namespace

void EnterProgramMode(ProgrammerState& state) {
    // The run line rises before the programming line.
    DriveDataLine(state, false);
    state.RunBit = 0;
    state.ProgBit = 0;
    WriteShadow(state);
    DelayUnits(state.Delay);
    state.RunBit = shadow::kSupply;
    WriteShadow(state);
    DelayUnits(state.Delay);
    state.RunBit = shadow::kSupply;
    state.ProgBit = shadow::kVpp;
    WriteShadow(state);
    DelayUnits(state.Delay);
}

void LeaveProgramMode(ProgrammerState& state) {
    // The run line drops before the programming line.
    state.RunBit = 0;
    state.ProgBit = shadow::kVpp;
    WriteShadow(state);
    DelayUnits(state.Delay);
    state.ProgBit = 0;
    WriteShadow(state);
    DelayUnits(state.Delay);
    state.RunBit = shadow::kSupply;
    WriteShadow(state);
}

void DisableCodeProtect(ProgrammerState& state) {
    // Load Configuration puts the chip's counter at 2000H; seven increments reach
    // the configuration word at 2007H.
    SendCommand(state, icsp::LoadConfiguration, 0x3FF9, kModeWithData);
    for (int i = 0; i < 7; ++i) {
        Command(state, icsp::IncrementAddress);
    }
    Command(state, icsp::BulkEraseSetup1);
    Command(state, icsp::BulkEraseSetup2);
    Command(state, icsp::BeginEraseProgramming);
    Sleep(kChipEraseProcedureMs);
    Command(state, icsp::BulkEraseSetup1);
    Command(state, icsp::BulkEraseSetup2);
}

void EraseDevice(ProgrammerState& state) {
    state.ClockBit = 0;
    DriveDataLine(state, false);
    EnterProgramMode(state);
    DisableCodeProtect(state);
    LeaveProgramMode(state);
    DelayUnits(state.Delay);
    EnterProgramMode(state); // back at address 0
    Command(state, icsp::BulkEraseProgram);
    Command(state, icsp::BeginProgrammingOnly);
    DelayUnits(state.Delay);
}

void ProgramWord(ProgrammerState& state, uint8_t high, uint8_t low) {
    const uint16_t word = static_cast<uint16_t>(high * 256 + low);
    if (state.ConfigMode) {
        // Load Configuration always puts the chip's counter at 2000H; walk it on
        // to the configuration address the caller wants before programming.
        SendCommand(state, icsp::LoadConfiguration, word, kModeWithData);
        state.CurrentAddress = 0x2000;
        AdvanceTo(state);
    } else {
        SendCommand(state, icsp::LoadDataProgram, word, kModeWithData);
    }
    Command(state, icsp::BeginProgrammingOnly);
    Sleep(kProgramOnlyMs);
}

bool VerifyWord(ProgrammerState& state, uint8_t high, uint8_t low) {
    const uint16_t expected = static_cast<uint16_t>(high * 256 + low);
    Command(state, icsp::ReadDataProgram);
    return ReadWord(state) == expected;
}

void ProgramDataByte(ProgrammerState& state, uint8_t value) {
    SendCommand(state, icsp::LoadDataData, value, kModeWithData);
    Command(state, icsp::BeginEraseProgramming);
    Sleep(kDataEepromWriteMs);
}

bool VerifyDataByte(ProgrammerState& state, uint8_t value) {
    Command(state, icsp::ReadDataData);
    return (ReadWord(state) & 0xFF) == value;
}

void AdvanceTo(ProgrammerState& state) {
    state.AddressGap = static_cast<uint16_t>(state.TargetAddress - state.CurrentAddress);
    for (uint32_t i = 0; i < state.AddressGap; ++i) {
        if (PortFault()) {
            return; // a lost port would otherwise spin through every increment
        }
        state.CurrentAddress = static_cast<uint16_t>(state.CurrentAddress + 1);
        Command(state, icsp::IncrementAddress);
    }
}

void ResetTarget(ProgrammerState& state) {
    DriveLines(state, 0); // held in reset
    ReleaseDataLine(state);
    DriveLines(state, shadow::kSupply);
}

void ShutDownLines(ProgrammerState& state) {
    ReleaseDataLine(state);
    DriveLines(state, shadow::kSupply | shadow::kClock);
}

void EraseOnly(ProgrammerState& state) {
    EraseDevice(state);
    ReleaseDataLine(state);
}

} // namespace korvex
