// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a chip holds, as read back or as a simulated chip's state keeps it.
#pragma once

#include "MemoryMap.h"

#include <array>
#include <cstdint>
#include <vector>

namespace korvex {

struct ChipImage {
    std::vector<uint16_t> program; // from 0000H
    // 2000H-200FH: the ID locations, the device ID, the configuration and
    // calibration words; blank where nothing was read.
    std::array<uint16_t, memory::kConfigSpaceWords> config = BlankConfig();
    std::vector<uint8_t> eeprom; // from 00H
    uint8_t configWords = 1;     // configuration words from 2007H

    uint16_t Config(uint16_t address) const { return config.at(address - memory::kConfigSpace); }
    uint16_t& Config(uint16_t address) { return config.at(address - memory::kConfigSpace); }

    static constexpr std::array<uint16_t, memory::kConfigSpaceWords> BlankConfig() {
        std::array<uint16_t, memory::kConfigSpaceWords> blank{};
        blank.fill(memory::kBlankWord);
        return blank;
    }
};

} // namespace korvex
