// SPDX-License-Identifier: GPL-3.0-or-later
// What a cell holds when its programming or erase cycle ends after `elapsedNs`
// and needed `neededNs`: what the cycle was to leave (`after`) when the time was
// enough; the old contents (`before`) when less than half of it had passed,
// as if the cycle had not begun; and otherwise half way, as silicon cut off
// part way may be: of the bits the cycle was to change, every second one
// (the second lowest, the fourth, ...) has changed, so that a cell with
// anything to change never ends half way at what it was to hold.
#pragma once

#include <cstdint>

namespace korvex::sim {

uint16_t CellAtEnd(uint16_t before, uint16_t after, uint64_t elapsedNs, uint64_t neededNs);

} // namespace korvex::sim
