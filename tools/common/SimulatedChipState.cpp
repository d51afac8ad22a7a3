// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedChipState.h"

#include "MemoryMap.h"

namespace korvex::tools {

ChipImage ImageOf(const sim::SimulatedChip& chip) {
    ChipImage image;
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        image.program.push_back(chip.Word(a));
    }
    for (uint16_t a = 0; a < image.config.size(); ++a) {
        image.config[a] = chip.Word(static_cast<uint16_t>(memory::kConfigSpace + a));
    }
    image.Config(memory::kDeviceId) = chip.Sheet().deviceId;
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        image.eeprom.push_back(chip.EepromByte(static_cast<uint8_t>(a)));
    }
    return image;
}

void Restore(sim::SimulatedChip& chip, const ChipState& state) {
    for (const auto& [address, value] : state.words) {
        chip.SetWord(address, value);
    }
    for (const auto& [address, value] : state.eeprom) {
        chip.SetEepromByte(static_cast<uint8_t>(address), value);
    }
}

} // namespace korvex::tools
