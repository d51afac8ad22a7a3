// SPDX-License-Identifier: GPL-3.0-or-later
// An independent reading of an Intel HEX file into word addresses and values,
// following extended linear addresses, to check what the chip ended up holding.
#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace korvex::testing {

inline std::map<uint32_t, uint16_t> ReferenceWords(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::map<uint32_t, uint16_t> words;
    uint32_t upper = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (line.size() < 11 || line[0] != ':') {
            continue;
        }
        const auto byte = [&line](std::size_t i) {
            return static_cast<uint32_t>(std::stoul(line.substr(1 + 2 * i, 2), nullptr, 16));
        };
        const uint32_t count = byte(0);
        const uint32_t address = byte(1) << 8 | byte(2);
        const uint32_t type = byte(3);
        if (type == 1) {
            break;
        }
        if (type == 4) {
            upper = (byte(4) << 8 | byte(5)) << 16;
        }
        if (type != 0) {
            continue;
        }
        for (uint32_t i = 0; i + 1 < count; i += 2) {
            words[(upper + address + i) / 2] =
                static_cast<uint16_t>(byte(4 + i) | byte(5 + i) << 8);
        }
    }
    return words;
}

// What a file asks the chip to hold, by word address: 14-bit words, data
// EEPROM bytes (from `eepromFirst` on) in the low byte of their word, blank
// cells left out (a read file leaves them out).
inline std::map<uint32_t, uint16_t> CellsFrom(const std::string& path, uint32_t eepromFirst) {
    std::map<uint32_t, uint16_t> cells;
    for (auto [address, word] : ReferenceWords(path)) {
        const bool eeprom = address >= eepromFirst;
        word = static_cast<uint16_t>(eeprom ? word & 0xFF : word & 0x3FFF);
        if (word != (eeprom ? 0xFF : 0x3FFF)) {
            cells[address] = word;
        }
    }
    return cells;
}

// As the classic mid-range's map places them: the data EEPROM from 2100H.
inline std::map<uint32_t, uint16_t> Cells(const std::string& path) {
    return CellsFrom(path, 0x2100);
}

// As the enhanced mid-range's map places them: the data EEPROM from F000H,
// and words with bits 14-15 set taken as the 14 bits the chip holds.
inline std::map<uint32_t, uint16_t> EnhancedCells(const std::string& path) {
    return CellsFrom(path, 0xF000);
}

} // namespace korvex::testing
