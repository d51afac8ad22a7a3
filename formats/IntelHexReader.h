// SPDX-License-Identifier: GPL-3.0-or-later
// A complete reading of an Intel HEX file, as the format defines it, for
// korvex-cli and the window's Tools menu: every record checked before anything is used. Records may come
// in any order and carry any byte count; data records (00) give bytes at their
// address plus the extended segment (02) or linear (04) base in force; the end
// record (01) must come last; start-address records (03, 05) are accepted and
// ignored. Lines end in CR, LF or CR LF; a Ctrl-Z ends the text as it does for
// the window's loader. The same byte given twice with different values is an
// error. Text after the end record that is not a record (the comment lines
// some compilers write there, such as CCS's ";PIC16F877") is passed over with a
// note; a record there is an error. The window keeps its own walk of the text,
// as its design has it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

// A file far larger than any chip's image: a limit on what is read at all.
inline constexpr std::size_t kLargestHexFile = std::size_t{16} << 20;

struct HexByte {
    uint8_t value;
    int32_t line; // where the file gives it, from 1
};

struct HexData {
    std::map<uint32_t, HexByte> bytes; // by byte address
};

struct HexError {
    int32_t line; // 0 where the error is the file's as a whole
    std::string what;
    // "line 3: checksum ..." or the text alone.
    std::string Text() const;
};

struct HexReading {
    std::optional<HexData> data;    // set when the file is good
    HexError error;                 // otherwise
    std::vector<std::string> notes; // what was passed over, for the user to know
};

HexReading ReadIntelHex(std::string_view text);

} // namespace korvex
