// SPDX-License-Identifier: GPL-3.0-or-later
// Where the enhanced mid-range's commands act otherwise than the common
// rules, as public readings of its memory programming documents give it (the
// documents themselves were not at hand as text; the later parts' documents
// describe the same): a protected chip ignores Row Erase Program Memory and,
// with the counter in program space, Bulk Erase Program Memory; with the
// counter in the configuration space that command takes program memory, the
// user IDs and the configuration words, and the data EEPROM too where the
// configuration protects it (CPD clear).
#pragma once

#include "IcspCommands.h"

namespace korvex::sim {

class SimulatedChip;

bool EnhancedRule(SimulatedChip& chip, Action action);

} // namespace korvex::sim
