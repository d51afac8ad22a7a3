// SPDX-License-Identifier: GPL-3.0-or-later
// A file's whole text, a path quoted for a shell, a full chip's HEX file,
// and whether any of a program's lines holds a text.
#pragma once

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace korvex::testing {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Quote(const std::string& path) {
    return "'" + path + "'";
}

// Every program word of an 8K chip, in records of 16 bytes: a file whose
// programming and saving take long enough to be interrupted.
inline std::string FullChipText() {
    std::string text;
    for (unsigned word = 0; word < 8192; word += 8) {
        char record[64];
        unsigned sum = 0x10 + ((word * 2) >> 8) + ((word * 2) & 0xFF);
        std::snprintf(record, sizeof record, ":10%04X00", word * 2);
        text += record;
        for (int i = 0; i < 8; ++i) {
            std::snprintf(record, sizeof record, "%02X00", i + 1);
            text += record;
            sum += static_cast<unsigned>(i + 1);
        }
        std::snprintf(record, sizeof record, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += record;
    }
    return text + ":00000001FF\n";
}

inline bool Has(const std::vector<std::string>& lines, const std::string& part) {
    return std::any_of(lines.begin(), lines.end(), [&part](const std::string& line) {
        return line.find(part) != std::string::npos;
    });
}

} // namespace korvex::testing
