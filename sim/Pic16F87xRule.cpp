// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87xRule.h"

#include "SimulatedChip.h"

namespace korvex::sim {

bool Pic16F87xRule(SimulatedChip& chip, Action action) {
    if (action != Action::BeginEraseProgramming ||
        !chip.Follows(Action::BulkEraseSetup1, Action::BulkEraseSetup2)) {
        return false;
    }
    using Chip = SimulatedChip;
    uint8_t memories = Chip::kProgramMemory;
    if (chip.Counter() == Chip::kConfigWordAddress) {
        memories = Chip::kProgramMemory | Chip::kConfiguration | Chip::kDataEeprom;
    } else if (chip.DataLatched()) {
        memories = Chip::kDataEeprom;
    }
    chip.StartErase(memories, chip.Family().times.chipErase);
    return true;
}

} // namespace korvex::sim
