// SPDX-License-Identifier: GPL-3.0-or-later
// The erase of the families that end code protection with the two setup
// commands around a Begin Erase Programming cycle at the configuration word:
// the PIC16F84A and 16F84 (Microchip DS30262) and the PIC16F627/628 (DS30034).
//   erase    the code-protect disable procedure, which erases program memory,
//            the ID locations, the configuration word and the data EEPROM
//            whatever the code protection: Load Configuration, increments to
//            2007H, the commands 000001 and 000111, Begin Erase Programming
//            Cycle (001000), the wait, 000001 and 000111 again; a new entry
//            into programming mode; then the data EEPROM on its own (Load Data
//            for Data Memory with FFH, Bulk Erase Data Memory 001011, Begin
//            Erase Programming Cycle, the wait), for a chip whose procedure
//            left it.
// One memory alone: its blank value loaded, Bulk Erase Program Memory (001001)
// or Bulk Erase Data Memory (001011), Begin Erase Programming Cycle, the wait.
// Each family's file gives its times.
#pragma once

#include "Classic.h"

namespace korvex::families::setup_erase {

template <const Time& Erase> struct Procedures {
    static constexpr Step kEraseChip[] = {LoadConfiguration(),
                                          WalkTo(kClassicMap.configFirst),
                                          Send(classic::kBulkEraseSetup1),
                                          Send(classic::kBulkEraseSetup2),
                                          Send(classic::kBeginEraseProgramming),
                                          WaitFor(Erase),
                                          Send(classic::kBulkEraseSetup1),
                                          Send(classic::kBulkEraseSetup2),
                                          EnterAgain(),
                                          Load(classic::kLoadData, 0x00FF),
                                          Send(classic::kBulkEraseData),
                                          Send(classic::kBeginEraseProgramming),
                                          WaitFor(Erase)};
    static constexpr Step kEraseProgram[] = {Load(classic::kLoadProgram, 0x3FFF),
                                             Send(classic::kBulkEraseProgram),
                                             Send(classic::kBeginEraseProgramming), WaitFor(Erase)};
    static constexpr Step kEraseData[] = {Load(classic::kLoadData, 0x00FF),
                                          Send(classic::kBulkEraseData),
                                          Send(classic::kBeginEraseProgramming), WaitFor(Erase)};
};

} // namespace korvex::families::setup_erase
