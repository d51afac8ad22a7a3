// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87xRule.h"

#include "SimulatedChip.h"

namespace korvex::sim {

namespace {

bool CodeProtectDisable(SimulatedChip& chip, Action action, bool eepromWhenUnprotected) {
    if (action != Action::BeginEraseProgramming ||
        !chip.Follows(Action::BulkEraseSetup1, Action::BulkEraseSetup2)) {
        return false;
    }
    using Chip = SimulatedChip;
    uint8_t memories = Chip::kProgramMemory;
    if (chip.Counter() == Chip::kConfigWordAddress) {
        memories = Chip::kProgramMemory | Chip::kConfiguration;
        if (eepromWhenUnprotected || chip.Protected()) {
            memories |= Chip::kDataEeprom;
        }
    } else if (chip.DataLatched()) {
        memories = Chip::kDataEeprom;
    }
    chip.StartErase(memories, chip.Needs(chip.Family().times.chipErase));
    return true;
}

} // namespace

bool Pic16F87xRule(SimulatedChip& chip, Action action) {
    return CodeProtectDisable(chip, action, false);
}

bool Pic16F84aRule(SimulatedChip& chip, Action action) {
    return CodeProtectDisable(chip, action, true);
}

} // namespace korvex::sim
