// SPDX-License-Identifier: GPL-3.0-or-later
// The regions of a chip a command can be limited to (korvex-cli --region):
// program memory, the ID locations, the configuration words and the data
// EEPROM. Verify and read take any of them; program writes only regions the
// family can erase without the others, and refuses before the port is used
// where it cannot: the ID locations and configuration words go only with
// program memory in a chip erase (the data EEPROM is then kept, read first
// and written back), while program memory and the data EEPROM each have an
// erase of their own where the family's document gives one.
#pragma once

#include "ChipImage.h"
#include "DeviceImage.h"
#include "ProgramJob.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::jobs {

namespace region {
inline constexpr uint8_t kProgram = 1;
inline constexpr uint8_t kIds = 2;
inline constexpr uint8_t kConfig = 4;
inline constexpr uint8_t kEeprom = 8;
inline constexpr uint8_t kAll = kProgram | kIds | kConfig | kEeprom;
} // namespace region

// "program,eeprom" and the like; nothing, with `error`, for a word that names none.
std::optional<uint8_t> ParseRegions(const std::string& text, std::string& error);
// "program memory and the data EEPROM"
std::string RegionsText(uint8_t regions);

// Whether the word address (as a file gives it) lies in one of the regions.
bool InRegions(const Device& device, uint16_t address, uint8_t regions);
// The image's cells in the regions only.
DeviceImage OnlyRegions(const DeviceImage& image, const Device& device, uint8_t regions);
// The chip image with every cell outside the regions blank.
ChipImage BlankOutside(const ChipImage& image, uint8_t regions);

// How program writes the regions on the device: the choices for ProgramChip,
// or why it cannot without touching the other regions.
struct RegionPlan {
    std::optional<std::string> refusal;
    ProgramChoices choices;
};
RegionPlan PlanRegions(const Device& device, uint8_t regions);

} // namespace korvex::jobs
