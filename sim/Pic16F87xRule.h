// SPDX-License-Identifier: GPL-3.0-or-later
// Where the PIC16F87X's commands act otherwise than the common rules: its erase
// procedure. Begin Erase/Programming straight after Bulk Erase Setup1 and Bulk
// Erase Setup2 erases instead of writing (DS39025F Section 2.5):
//   - with the counter at the configuration word (2007H, after Load
//     Configuration and seven Increment Address), everything: program memory,
//     the ID locations, the configuration word and the data EEPROM, whatever
//     the code protection (Section 2.5.2);
//   - otherwise after Load Data for Data Memory the data EEPROM, and after
//     anything else program memory (Section 2.5.1).
// The erase takes the sheet's chip-erase time. The PIC16F84A's code-protect
// disable procedure (DS30262: 000001 and 000111 around Begin Erase Programming
// with the counter at 2007H) is the same, and its sheet has this rule too.
#pragma once

#include "IcspCommands.h"

namespace korvex::sim {

class SimulatedChip;

bool Pic16F87xRule(SimulatedChip& chip, Action action);

} // namespace korvex::sim
