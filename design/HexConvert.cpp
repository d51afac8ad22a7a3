// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexConvert.h"

namespace korvex {

uint8_t HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return static_cast<uint8_t>(c - '0');
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<uint8_t>(c - 'A' + 10);
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<uint8_t>(c - 'a' + 10);
    }
    return 0;
}

uint8_t HexByte(std::string_view text) {
    if (text.size() < 2) {
        return 0;
    }
    return static_cast<uint8_t>((HexDigitValue(text[0]) << 4) | HexDigitValue(text[1]));
}

uint16_t HexWord(char c1, char c2, char c3, char c4) {
    const char high[] = {c1, c2};
    const char low[] = {c3, c4};
    return static_cast<uint16_t>(HexByte({high, 2}) * 256 + HexByte({low, 2}));
}

} // namespace korvex
