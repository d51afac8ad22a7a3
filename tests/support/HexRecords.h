// SPDX-License-Identifier: GPL-3.0-or-later
// Intel HEX records with correct checksums, for building test files.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace korvex::testing {

inline std::string Record(uint16_t address, uint8_t type, const std::vector<uint8_t>& bytes) {
    char text[16];
    std::snprintf(text, sizeof text, ":%02X%04X%02X", static_cast<unsigned>(bytes.size()),
                  static_cast<unsigned>(address), static_cast<unsigned>(type));
    std::string record = text;
    unsigned sum = static_cast<unsigned>(bytes.size()) + (address >> 8) + (address & 0xFF) + type;
    for (uint8_t b : bytes) {
        std::snprintf(text, sizeof text, "%02X", static_cast<unsigned>(b));
        record += text;
        sum += b;
    }
    std::snprintf(text, sizeof text, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
    return record + text;
}

// A data record of words, each low byte first.
inline std::string DataRecord(uint16_t byteAddress, const std::vector<uint16_t>& words) {
    std::vector<uint8_t> bytes;
    for (uint16_t w : words) {
        bytes.push_back(static_cast<uint8_t>(w & 0xFF));
        bytes.push_back(static_cast<uint8_t>(w >> 8));
    }
    return Record(byteAddress, 0x00, bytes);
}

inline const std::string kEndRecord = ":00000001FF";

// Records joined by CR LF, with a final CR LF.
inline std::string HexText(const std::vector<std::string>& records) {
    std::string text;
    for (const std::string& r : records) {
        text += r + "\r\n";
    }
    return text;
}

} // namespace korvex::testing
