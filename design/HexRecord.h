// SPDX-License-Identifier: GPL-3.0-or-later
// One record of an Intel HEX text, read the way the programming run reads it, so
// that the run and Open's word count walk a file in exactly the same way.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace korvex {

inline bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

struct HexRecord {
    static constexpr std::size_t kMostWords = 127; // a byte count of FFH

    bool colon = false;    // the record starts with ':'
    bool hasCount = false; // the byte count was read
    uint8_t count = 0;
    bool hasHeader = false; // address and type were read
    uint16_t byteAddress = 0;
    uint8_t type = 0;
    uint8_t wordsRead = 0;                    // whole words read, at most count / 2
    std::array<uint16_t, kMostWords> words{}; // each high * 256 + low
    bool hasChecksum = false;
    uint8_t checksum = 0;
    int32_t passedOver = 0; // index of the character after the checksum

    // Whole words the record carries (an odd last byte is read as the checksum).
    uint8_t Words() const { return static_cast<uint8_t>(count >> 1); }
    // A byte count of 0 or 1, whatever the type: nothing after the count is read.
    bool IsEndOfFile() const { return hasCount && Words() == 0; }
    uint16_t WordAddress() const { return static_cast<uint16_t>(byteAddress >> 1); }
    uint8_t Low(std::size_t i) const { return static_cast<uint8_t>(words[i] & 0xFF); }
    uint8_t High(std::size_t i) const { return static_cast<uint8_t>(words[i] >> 8); }
};

// Reads the record whose first character is text[start]. Each field is two
// characters; a field the text does not hold completely is not read, and nothing
// past the text's end is ever used.
HexRecord ReadHexRecord(std::string_view text, int32_t start);

// Walks the records of `text` as the programming run does: line ends are
// skipped, every other character starts a record (the text's last character
// never does), and after a record's checksum one character is passed over.
// `visit` sees each record and returns whether to go on; the walk also ends
// after the end-of-file record or a record that is not whole.
template <typename Visit> void WalkRecords(std::string_view text, Visit&& visit) {
    const auto last = static_cast<int32_t>(text.size()) - 1;
    for (int32_t pos = 0; pos < last; ++pos) {
        if (IsLineEnd(text[static_cast<std::size_t>(pos)])) {
            continue;
        }
        const HexRecord record = ReadHexRecord(text, pos);
        if (!visit(record) || !record.hasChecksum) {
            return;
        }
        pos = record.passedOver;
    }
}

} // namespace korvex
