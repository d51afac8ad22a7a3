// SPDX-License-Identifier: GPL-3.0-or-later
// What the PIC16F87/88 (Microchip DS39607) and the PIC16F818/819 (DS39603)
// share: the same commands and sequences, every write cycle timed by the
// programmer. Begin Programming Only (011000) starts the cycle, which writes
// the loaded latches (four, chosen by the low two bits of the counter) into the
// block the counter is in, and End Programming (010111) ends it; Chip Erase
// (011111) erases everything, code protection too, timed by the chip.
//   erase    Load Configuration, so that the ID locations go too; Chip Erase,
//            the wait; a new entry into programming mode;
//   a block  four words loaded with Increment Address between them, Begin
//            Programming Only, the wait, End Programming, TDIS;
//   config   the ID locations and each configuration word on its own: Load
//            Configuration, increments to the word, Load Data for Program
//            Memory, Begin Programming Only, the wait, End Programming, TDIS;
//   EEPROM   Load Data for Data Memory, Begin Programming Only, the wait, End
//            Programming, TDIS.
// One memory alone is erased with Bulk Erase Program or Data Memory and Begin
// Erase Programming (001000), which here is timed by the programmer too and
// ended by End Programming, with TDIS after it. TDIS, the discharge time after
// End Programming, was not in the copies of the documents at hand; public
// readings of DS39607 and DS39603 give about 100 us (kDischarge, Classic.h).
// Each family's file gives its times: each document's one figure, waited with
// the margin (WithMargin, Family.h).
//
// The (first) configuration word is laid out alike on both, from their data
// sheets DS30487 (PIC16F87/88) and DS39598 (PIC16F818/819): FOSC2:FOSC0 in
// bits 4, 1 and 0, WDTE (2), PWRTE (3, clear: on), MCLRE (5), BOREN (6), LVP
// (7), CPD (8, clear: the data EEPROM protected), WRT1:WRT0 (10:9, flash write
// protection), DEBUG (11, clear: on), CCPMX (12, the CCP1 pin) and CP (13,
// clear: all of program memory protected). FOSC settings 100 and 101 are the
// internal RC oscillator (INTRC, RA6 I/O or clock out).
#pragma once

#include "Classic.h"

namespace korvex::families::programmer_timed {

template <const Time& Program, const Time& BulkErase, const Time& ChipErase> struct Procedures {
    static constexpr Step kEraseChip[] = {
        LoadConfiguration(),
        Send(classic::kChipErase),
        WaitFor(ChipErase),
        EnterAgain(),
    };
    static constexpr Step kEraseProgram[] = {
        Send(classic::kBulkEraseProgram),
        Send(classic::kBeginEraseProgramming),
        WaitFor(BulkErase),
        Send(classic::kEndProgramming),
        WaitFor(kDischarge),
    };
    static constexpr Step kEraseData[] = {
        Send(classic::kBulkEraseData),
        Send(classic::kBeginEraseProgramming),
        WaitFor(BulkErase),
        Send(classic::kEndProgramming),
        WaitFor(kDischarge),
    };
    static constexpr Step kWrite[] = {
        Send(classic::kBeginProgrammingOnly),
        WaitFor(Program),
        Send(classic::kEndProgramming),
        WaitFor(kDischarge),
    };
    static constexpr const auto& kWriteEeprom = kWrite; // a data EEPROM byte alike
};

// The first configuration word's fields, with the settings of the flash write
// protection and of the CCP1 pin, which are each family's own.
template <const auto& WriteProtection, const auto& Ccp1>
inline constexpr Field kFirstWordFields[] = {
    {"Oscillator", 0, 0x0013, kInternalOscillators<0x0010>},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Low-voltage programming", 0, 0x0080, kLvpOnRb3},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Flash write protection", 0, 0x0600, WriteProtection},
    {"In-circuit debugger", 0, 0x0800, kOnWhenClear<0x0800>},
    {"CCP1 pin", 0, 0x1000, Ccp1},
    {"Code protection", 0, 0x2000, kAllProtectedWhenClear<0x2000>},
};

} // namespace korvex::families::programmer_timed
