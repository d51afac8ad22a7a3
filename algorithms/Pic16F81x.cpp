// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F81x.h"

#include "MemoryMap.h"

namespace korvex {

std::vector<ConfigField> Pic16F81x::DescribeConfiguration(std::span<const uint16_t> words) const {
    // gputils' headers: the PIC16F818 defines WRT 01 and 10 only.
    const bool small = GetDevice().programWords <= 1024;
    return DescribeFirstWord(words.empty() ? memory::kBlankWord : words[0], "RB2",
                             {small ? 0U : 0x05FFU, 0x03FF, 0x01FF});
}

} // namespace korvex
