// SPDX-License-Identifier: GPL-3.0-or-later
// Bits on the adapter's clock and data lines, framed as In-Circuit Serial
// Programming for the PIC16F87X: a 6-bit command, optionally a 16-bit data frame
// carrying a 14-bit word, or a 16-clock read-back frame.
#pragma once

#include "ProgrammerState.h"

#include <cstdint>

namespace korvex {

inline constexpr int32_t kModeWithData = 1;
inline constexpr int32_t kModeCommandOnly = 2;

// Mode 1 sends the 6-bit command followed by the data frame of `word`; any other
// mode sends the command alone and ignores `word`.
void SendCommand(ProgrammerState& state, uint8_t command, uint16_t word, int32_t mode);

// Clocks in a read-back frame; returns the 14-bit word (bits 14 and 15 are 0).
uint16_t ReadWord(ProgrammerState& state);

} // namespace korvex
