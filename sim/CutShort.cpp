// SPDX-License-Identifier: GPL-3.0-or-later
#include "CutShort.h"

namespace korvex::sim {

uint16_t CellAtEnd(uint16_t before, uint16_t after, uint64_t elapsedNs, uint64_t neededNs) {
    if (elapsedNs >= neededNs) {
        return after;
    }
    if (elapsedNs < neededNs / 2) {
        return before;
    }
    const auto toChange = static_cast<uint16_t>(before ^ after);
    uint16_t changed = 0;
    bool second = false;
    for (uint16_t bit = 1; bit != 0; bit = static_cast<uint16_t>(bit << 1)) {
        if ((toChange & bit) != 0) {
            if (second) {
                changed = static_cast<uint16_t>(changed | bit);
            }
            second = !second;
        }
    }
    return static_cast<uint16_t>(before ^ changed);
}

} // namespace korvex::sim
