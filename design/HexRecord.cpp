// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexRecord.h"

#include "HexConvert.h"

namespace korvex {

namespace {

// The two characters after `pos`, as the run reads them; false when the text
// ends before the second.
bool NextByte(std::string_view text, int32_t& pos, uint8_t& value) {
    if (pos + 2 >= static_cast<int32_t>(text.size())) {
        return false;
    }
    value = HexByte(text.substr(static_cast<std::size_t>(pos) + 1, 2));
    pos += 2;
    return true;
}

} // namespace

HexRecord ReadHexRecord(std::string_view text, int32_t start) {
    HexRecord r;
    r.colon = start >= 0 && start < static_cast<int32_t>(text.size()) &&
              text[static_cast<std::size_t>(start)] == ':';
    if (!r.colon) {
        return r;
    }
    int32_t pos = start;
    r.hasCount = NextByte(text, pos, r.count);
    if (!r.hasCount || r.IsEndOfFile()) {
        return r;
    }
    uint8_t high = 0;
    uint8_t low = 0;
    if (!NextByte(text, pos, high) || !NextByte(text, pos, low) || !NextByte(text, pos, r.type)) {
        return r;
    }
    r.hasHeader = true;
    r.byteAddress = static_cast<uint16_t>(high * 256 + low);
    for (uint8_t i = 0; i < r.Words(); ++i) {
        uint8_t wordLow = 0;
        uint8_t wordHigh = 0;
        if (!NextByte(text, pos, wordLow) || !NextByte(text, pos, wordHigh)) {
            return r;
        }
        r.words[i] = static_cast<uint16_t>(wordHigh * 256 + wordLow);
        r.wordsRead = static_cast<uint8_t>(i + 1);
    }
    r.hasChecksum = NextByte(text, pos, r.checksum);
    r.passedOver = pos + 1;
    return r;
}

} // namespace korvex
