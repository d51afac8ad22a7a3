// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialTransfer.h"

#include "PortLines.h"
#include "WindowLines.h"

namespace korvex {

namespace {

uint8_t ShadowLines(const ProgrammerState& s) {
    return static_cast<uint8_t>(s.RunBit | s.ProgBit | s.ClockBit);
}

// One bit to the target: wait, set the data line, then one clock pulse. The
// data line is set before the clock rises and held through the falling edge.
void SendBit(ProgrammerState& s, bool bit, int32_t mode) {
    DelayUnits(s.Delay * 75);
    DriveDataLine(s, bit);
    if (mode == kModeWithData) {
        s.ClockBit = shadow::kClock;
        DriveLines(s, ShadowLines(s));
        s.ClockBit = 0;
        DriveLines(s, ShadowLines(s));
    } else {
        DriveLines(s, shadow::kProgrammingMode | shadow::kClock);
        DriveLines(s, shadow::kProgrammingMode);
    }
}

void Pulse(const ProgrammerState& s) {
    DriveLines(s, shadow::kProgrammingMode | shadow::kClock);
    DriveLines(s, shadow::kProgrammingMode);
}

} // namespace

void SendCommand(ProgrammerState& state, uint8_t command, uint16_t word, int32_t mode) {
    uint8_t bits = command;
    for (int i = 0; i < 6; ++i) {
        SendBit(state, (bits & 1U) != 0, mode);
        bits = static_cast<uint8_t>(bits >> 1);
    }
    if (mode == kModeWithData) {
        uint16_t frame = static_cast<uint16_t>((word << 1) & 0x7FFE);
        for (int i = 0; i < 16; ++i) {
            SendBit(state, (frame & 1U) != 0, mode);
            frame = static_cast<uint16_t>(frame >> 1);
        }
    }
}

uint16_t ReadWord(ProgrammerState& state) {
    ReleaseDataLine(state); // the line is the target's
    Pulse(state);           // start bit: not sampled
    uint16_t value = 0;
    for (int i = 0; i < 14; ++i) {
        value = static_cast<uint16_t>(value >> 1);
        Pulse(state);
        // The data line's bit lands in bit 15 and moves down with every clock.
        const uint16_t line = ReadDataLine(state) ? 0x8000 : 0;
        value = static_cast<uint16_t>(value | line);
    }
    Pulse(state); // stop bit: not sampled
    return static_cast<uint16_t>(value >> 2);
}

} // namespace korvex
