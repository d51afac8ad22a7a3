// SPDX-License-Identifier: GPL-3.0-or-later
// Where the PIC16F87X's commands act otherwise than the common rules: its erase
// procedure. Begin Erase/Programming straight after Bulk Erase Setup1 and Bulk
// Erase Setup2 erases instead of writing (DS39025F Section 2.5):
//   - with the counter at the configuration word (2007H, after Load
//     Configuration and seven Increment Address), the code-protect disable
//     procedure: program memory, the ID locations and the configuration word,
//     and the data EEPROM only when the configuration word protected something
//     (Section 2.5.1: on an unprotected chip the data memory is erased with
//     its own Bulk Erase Data Memory);
//   - otherwise after Load Data for Data Memory the data EEPROM, and after
//     anything else program memory.
// The erase takes the sheet's chip-erase time. The PIC16F84A's code-protect
// disable procedure (DS30262: 000001 and 000111 around Begin Erase Programming
// with the counter at 2007H) is the same, except that it takes the data EEPROM
// whatever the protection (as DS30262 was read; the copy at hand did not show
// it): its sheet has its own rule.
#pragma once

#include "IcspCommands.h"

namespace korvex::sim {

class SimulatedChip;

bool Pic16F87xRule(SimulatedChip& chip, Action action);
bool Pic16F84aRule(SimulatedChip& chip, Action action);

} // namespace korvex::sim
