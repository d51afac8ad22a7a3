// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F8788.h"

#include "ConfigBits.h"
#include "MemoryMap.h"

namespace korvex {

std::vector<ConfigField> Pic16F8788::DescribeConfiguration(std::span<const uint16_t> words) const {
    using namespace config;
    const uint16_t w1 = words.empty() ? memory::kBlankWord : words[0];
    const uint16_t w2 = words.size() < 2 ? memory::kBlankWord : words[1];
    std::vector<ConfigField> fields = DescribeFirstWord(w1, "RB0", {0x0FFF, 0x07FF, 0x00FF});
    fields.push_back({"Fail-safe clock monitor", OnWhenSet(w2, 0)});
    fields.push_back({"Two-speed start-up", OnWhenSet(w2, 1)});
    return fields;
}

uint16_t Pic16F8788::ReadBackMask(uint16_t address) const {
    return address == memory::kConfigFirst + 1 ? 0x0003 : memory::kWordMask;
}

} // namespace korvex
