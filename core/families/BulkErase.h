// SPDX-License-Identifier: GPL-3.0-or-later
// The procedures of the later classic mid-range families whose chips have no
// data EEPROM, or whose writes are begun and ended by the programmer:
//   erase    Load Configuration, so that the ID locations and the
//            configuration words go too; Bulk Erase Program Memory (001001),
//            timed by the chip; the wait; a new entry into programming mode;
//   a write  the loaded latches written by a Begin command, the wait, the
//            family's End Programming, and TDIS before the next command.
// Each family's file gives its codes and times, and the documents they come from.
#pragma once

#include "Classic.h"

namespace korvex::families::bulk_erase {

template <const Time& Erase>
inline constexpr Step kEraseWithoutEeprom[] = {
    LoadConfiguration(), Send(classic::kBulkEraseProgram), WaitFor(Erase), EnterAgain()};
template <const Time& Erase>
inline constexpr Step kEraseProgram[] = {Send(classic::kBulkEraseProgram), WaitFor(Erase)};

template <uint8_t Begin, uint8_t End, const Time& Program>
inline constexpr Step kEndedWrite[] = {Send(Begin), WaitFor(Program), Send(End),
                                       WaitFor(kDischarge)};

// A family's own data (its name, document, writes, configuration) on the
// classic map, without a data EEPROM, erased by the bulk erase that takes `Erase`.
template <const Time& Erase> constexpr Family WithoutEeprom(Family family) {
    family.commands = kClassicCommandsWithoutEeprom;
    family.map = kClassicMap;
    family.eraseChip = kEraseWithoutEeprom<Erase>;
    family.eraseProgram = kEraseProgram<Erase>;
    return family;
}

} // namespace korvex::families::bulk_erase
