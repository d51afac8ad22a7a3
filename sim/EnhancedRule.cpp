// SPDX-License-Identifier: GPL-3.0-or-later
#include "EnhancedRule.h"

#include "SimulatedChip.h"

namespace korvex::sim {

bool EnhancedRule(SimulatedChip& chip, Action action) {
    const bool inConfigSpace = chip.Counter() >= chip.ConfigBase();
    switch (action) {
    case Action::BulkEraseProgram:
        if (!inConfigSpace && chip.ProgramProtected()) {
            return true; // nothing erased: protection ends only by the configuration space's erase
        }
        if (inConfigSpace && chip.EepromProtected()) {
            chip.StartErase(SimulatedChip::kProgramMemory | SimulatedChip::kConfiguration |
                                SimulatedChip::kDataEeprom,
                            chip.Needs(chip.Family().times.bulkErase));
            return true;
        }
        return false;
    case Action::RowEraseProgram:
        return chip.ProgramProtected(); // ignored while program memory is protected
    default:
        return false;
    }
}

} // namespace korvex::sim
