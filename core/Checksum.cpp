// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checksum.h"

#include "Configuration.h"

#include <array>

namespace korvex {

uint16_t ChecksumMask(const Device& device, std::size_t word) {
    const ChecksumRule& rule = device.family->checksum;
    if (device.checksumMask != std::array<uint16_t, 4>{}) {
        return device.checksumMask.at(word);
    }
    if (rule.implementedBits) {
        return ReadBackMask(device, static_cast<uint16_t>(memory::ConfigFirst(device) + word));
    }
    return rule.configMask.at(word);
}

uint16_t ChecksumOf(const ChipImage& image) {
    const Device& device = *image.device;
    const ChecksumRule& rule = device.family->checksum;
    const std::vector<uint16_t> words = image.ConfigurationWords();
    const Protection protection = ProtectionOf(device, words);
    // The factory's cells (the OSCCAL word, the band-gap bits) are the chip's,
    // never the file's: left out, a file sums as every chip programmed from it.
    const FactoryCells& factory = device.family->factory;
    const uint32_t osccal = factory.osccal ? device.programWords - 1 : image.program.size();
    uint32_t sum = 0;
    for (uint32_t a = 0; a < image.program.size(); ++a) {
        const bool hidden =
            protection.program && a >= protection.programFirst && a <= protection.programLast;
        if (!hidden && a != osccal) {
            sum += image.program[a] & memory::kWordMask;
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto address = static_cast<uint16_t>(memory::ConfigFirst(device) + i);
        const auto held =
            static_cast<uint16_t>(words[i] | (memory::kWordMask & ~ReadBackMask(device, address)));
        const uint16_t factoryBits = i == 0 ? factory.configBits : 0;
        sum += held & ChecksumMask(device, i) & static_cast<uint16_t>(~factoryBits);
    }
    if (protection.program && rule.idsWhenProtected) {
        uint32_t ids = 0;
        for (uint16_t a = memory::IdFirst(device); a <= memory::IdLast(device); ++a) {
            ids = (ids << 4) | (image.Config(a) & 0xFU);
        }
        sum += ids;
    }
    return static_cast<uint16_t>(sum & 0xFFFFU);
}

} // namespace korvex
