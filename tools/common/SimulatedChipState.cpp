// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedChipState.h"

#include "DeviceTable.h"
#include "MemoryMap.h"

namespace korvex::tools {

ChipImage ImageOf(const sim::SimulatedChip& chip) {
    const Device& device = *FindDevice(chip.Sheet().name);
    ChipImage image = ChipImage::BlankFor(device);
    image.program.clear();
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        image.program.push_back(chip.Word(a));
    }
    const uint16_t space = memory::ConfigSpace(device);
    for (uint16_t a = 0; a < image.config.size(); ++a) {
        image.config[a] = chip.Word(static_cast<uint16_t>(space + a));
    }
    image.Config(memory::DeviceIdAddress(device)) = chip.Sheet().deviceId;
    image.eeprom.clear();
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        image.eeprom.push_back(chip.EepromByte(static_cast<uint8_t>(a)));
    }
    return image;
}

void Restore(sim::SimulatedChip& chip, const ChipState& state) {
    // A file leaves out blank cells: the factory's cells it does not hold were
    // erased, not the new chip's values.
    chip.LoseOsccal();
    const sim::ChipFamily& family = chip.Family();
    for (uint16_t i = 0; i < family.calibrationWords; ++i) {
        chip.SetWord(
            static_cast<uint16_t>(sim::SimulatedChip::kConfigWordAddress + family.configWords + i),
            sim::SimulatedChip::kBlankWord);
    }
    for (const auto& [address, value] : state.words) {
        chip.SetWord(address, value);
    }
    for (const auto& [address, value] : state.eeprom) {
        chip.SetEepromByte(static_cast<uint8_t>(address), value);
    }
}

} // namespace korvex::tools
