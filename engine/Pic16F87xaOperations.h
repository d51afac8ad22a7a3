// SPDX-License-Identifier: GPL-3.0-or-later
// The device operations of the PIC16F87XA, which the PIC16F87X's do not serve:
// its chip erase, and programming through its eight write latches. Entering and
// leaving programming mode, the serial transfer, the reads, Increment Address
// and the data EEPROM's Load Data / Begin Erase/Programming are the same as the
// PIC16F87X's and are shared with them.
//
// Sources: Microchip DS39589C, the PIC16F87XA's flash memory programming
// document: the command mapping (Chip Erase 011111, End Programming
// 010111, Begin Programming 011000 externally timed, Begin Erase/Programming
// 001000 internally timed), the program memory write in blocks of eight words
// through the write latches (the latch is chosen by the low three bits of the
// address counter; a programming cycle writes the block the counter is in), and
// the timing characteristics. Where DS39589C gives a longest time for an
// internally timed cycle (the chip erase, the configuration word and data
// EEPROM writes) we wait 8 ms, at least that long; an externally timed
// programming cycle gets 2 ms, more than its shortest time, as the PIC16F877's
// words get in the window's run. Checked against the device lists and
// algorithms of public programmer tools, which give eight latches for these
// devices and the same commands and times.
#pragma once

#include "ProgrammerState.h"

#include <cstdint>

namespace korvex {

inline constexpr uint16_t kWriteLatches = 8;
inline constexpr uint32_t kChipEraseMs = 8;
inline constexpr uint32_t kExternallyTimedProgramMs = 2;
inline constexpr uint32_t kInternallyTimedProgramMs = 8;

// The whole chip erased: program memory, the ID locations, the configuration
// word and the data EEPROM. Leaves the target in programming mode at address 0.
void ChipErase87xa(ProgrammerState& state);
// Loads `word` into the write latch the counter selects (Load Data for Program
// Memory; it is written by the next programming cycle).
void LoadLatch87xa(ProgrammerState& state, uint16_t word);
// Writes the block the counter is in from the latches: Begin Programming
// (externally timed), the programming time, End Programming.
void ProgramBlock87xa(ProgrammerState& state);
// Erases and writes the loaded latch's word, timed by the chip: for the
// configuration word.
void EraseAndProgram87xa(ProgrammerState& state);

} // namespace korvex
