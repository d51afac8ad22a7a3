// SPDX-License-Identifier: GPL-3.0-or-later
#include "RaspberryPiHeader.h"

#include <array>

namespace korvex {

namespace {

constexpr std::array<std::string_view, 3> kLabels = {"pinctrl-bcm2835", "pinctrl-bcm2711",
                                                     "pinctrl-rp1"};

// The header pin of GPIO 0-27, by GPIO number.
constexpr std::array<int, 28> kHeaderPin = {27, 28, 3,  5,  7,  29, 31, 26, 24, 21, 19, 23, 32, 33,
                                            8,  10, 36, 11, 12, 35, 38, 40, 15, 16, 18, 22, 37, 13};

} // namespace

bool IsRaspberryPiHeaderChip(std::string_view label) {
    for (std::string_view known : kLabels) {
        if (label == known) {
            return true;
        }
    }
    return false;
}

std::optional<int> RaspberryPiHeaderPin(std::string_view label, uint16_t offset) {
    if (!IsRaspberryPiHeaderChip(label) || offset >= kHeaderPin.size()) {
        return std::nullopt;
    }
    return kHeaderPin[offset];
}

} // namespace korvex
