// SPDX-License-Identifier: GPL-3.0-or-later
// Hexadecimal digits and bytes as the HEX file writes them.
#pragma once

#include <cstdint>
#include <string_view>

namespace korvex {

// '0'-'9', 'A'-'F' and 'a'-'f' give 0..15; every other character gives 0.
uint8_t HexDigitValue(char c);
// The first two characters of `text` as a byte; the rest is ignored.
uint8_t HexByte(std::string_view text);
// HexByte(c1 c2) * 256 + HexByte(c3 c4).
uint16_t HexWord(char c1, char c2, char c3, char c4);

} // namespace korvex
