// SPDX-License-Identifier: GPL-3.0-or-later
// The checksum Microchip's tools show for a chip, computed the one way every
// family's rule (ChecksumRule, Family.h) says: of a file's image for a device,
// or of what a chip read back holds. A protected chip reads its protected
// words as zeros; the rule leaves them out of either sum, so that the file
// and the chip programmed with it give the same checksum. A configuration
// word counts as the chip holds it (its unimplemented bits read 1), so that a
// file that clears one of those bits sums as the chip it programs. A chip's
// factory calibration (an OSCCAL word, band-gap bits) is its own and counts
// in neither.
#pragma once

#include "ChipImage.h"

#include <cstddef>
#include <cstdint>

namespace korvex {

uint16_t ChecksumOf(const ChipImage& image);

// The mask the device's configuration word `word` (0: the first) enters the
// checksum with.
uint16_t ChecksumMask(const Device& device, std::size_t word);

} // namespace korvex
