// SPDX-License-Identifier: GPL-3.0-or-later
// A chip's contents as an Intel HEX file in the INHX32 form gpasm writes: the
// extended linear address record first, data records of at most 16 bytes that
// never cross a 16-byte boundary, program memory from byte address 0000H, the
// ID locations and the configuration words, and the data EEPROM (one byte a
// word, as gpasm writes DE data) where the device's map puts them (4000H and
// 4200H on the classic mid-range), another extended linear address record
// wherever the upper 16 bits of the address change, blank cells (3FFFH, FFH)
// left out, and the end-of-file record. The configuration words are settings,
// not empty memory: each is written, blank or not, so that the file gives the
// chip's whole configuration (and a file of a blank chip still holds data).
#pragma once

#include "ChipImage.h"

#include <string>

namespace korvex {

// `wholeConfigSpace` writes every word of the configuration space, the device ID and any
// calibration words too: for a simulated chip's state, which must stay the
// device it was; never in a file for a toolchain, whose words are programmed.
// Without `configurationWords` the configuration words are left out where
// blank, like any cell: for a read of some regions only, whose file sets
// nothing else.
std::string WriteInhx32(const ChipImage& image, bool wholeConfigSpace = false,
                        bool configurationWords = true);

} // namespace korvex
