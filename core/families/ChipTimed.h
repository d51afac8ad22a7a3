// SPDX-License-Identifier: GPL-3.0-or-later
// What the PIC16F627A/628A/648A (Microchip DS41196) and the PIC16F882-887
// (DS41287) share: every write is timed by the chip, started by Begin
// Programming (001000), which writes the loaded latches without erasing them
// first; Bulk Erase Program Memory (001001) and Bulk Erase Data Memory (001011)
// erase at once, timed by the chip too, with no Begin command after them. With
// the counter in the configuration space (after Load Configuration) the program
// memory erase takes the ID locations and the configuration words as well,
// which is how code protection ends. Each family's file gives its times.
//   erase    Load Configuration, Bulk Erase Program Memory, the wait, Bulk
//            Erase Data Memory, the wait; a new entry into programming mode;
//   a block  the latches loaded, Begin Programming, the wait;
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Programming, the wait;
//   EEPROM   Load Data for Data Memory, Begin Programming, the wait.
// One memory alone: its bulk erase with the counter at 0, and the wait.
#pragma once

#include "Classic.h"

namespace korvex::families::chip_timed {

// The procedures of a family whose bulk erase takes `erase` and whose writes
// take `program` (program memory, an ID location or configuration word) and
// `eeprom` (a data EEPROM byte).
template <const Time& Erase, const Time& Program, const Time& Eeprom> struct Procedures {
    static constexpr Step kEraseChip[] = {LoadConfiguration(), Send(classic::kBulkEraseProgram),
                                          WaitFor(Erase),      Send(classic::kBulkEraseData),
                                          WaitFor(Erase),      EnterAgain()};
    static constexpr Step kEraseProgram[] = {Send(classic::kBulkEraseProgram), WaitFor(Erase)};
    static constexpr Step kEraseData[] = {Send(classic::kBulkEraseData), WaitFor(Erase)};
    static constexpr Step kWrite[] = {Send(classic::kBeginProgramming), WaitFor(Program)};
    static constexpr Step kWriteEeprom[] = {Send(classic::kBeginProgramming), WaitFor(Eeprom)};

    // A family's own data (its name, document, configuration bits, fields,
    // calibration) run on these procedures alone: the classic map and commands,
    // the programming voltage before the supply (its chips can run at once, MCLR
    // off with the internal oscillator).
    static constexpr Family VppFirst(Family family) {
        family.needsVppFirst = true;
        return OnClassicMap<Procedures>(family);
    }
};

} // namespace korvex::families::chip_timed
