// SPDX-License-Identifier: GPL-3.0-or-later
// Everything a chip of a device holds, as read back or as a simulated chip's
// state keeps it, in the device's own map.
#pragma once

#include "MemoryMap.h"

#include <cstdint>
#include <vector>

namespace korvex {

struct ChipImage {
    const Device* device = nullptr;
    std::vector<uint16_t> program; // from 0000H
    // The whole configuration space from its first word: the ID locations,
    // the device ID, the configuration and calibration words; blank where
    // nothing was read.
    std::vector<uint16_t> config;
    std::vector<uint8_t> eeprom; // from 00H

    // Every cell blank, sized for the device.
    static ChipImage BlankFor(const Device& device) {
        ChipImage image;
        image.device = &device;
        image.program.assign(device.programWords, memory::kBlankWord);
        image.config.assign(memory::ConfigSpaceWords(device), memory::kBlankWord);
        image.eeprom.assign(device.eepromBytes, memory::kBlankByte);
        return image;
    }

    uint16_t Config(uint16_t address) const {
        return config.at(address - memory::ConfigSpace(*device));
    }
    uint16_t& Config(uint16_t address) { return config.at(address - memory::ConfigSpace(*device)); }

    // The configuration words, from the first.
    std::vector<uint16_t> ConfigurationWords() const {
        std::vector<uint16_t> words;
        for (uint16_t a = memory::ConfigFirst(*device); a <= memory::ConfigLast(*device); ++a) {
            words.push_back(Config(a));
        }
        return words;
    }
};

} // namespace korvex
