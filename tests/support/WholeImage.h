// SPDX-License-Identifier: GPL-3.0-or-later
// A device's whole image as an Intel HEX text: every program word (varied
// values), the ID locations, each configuration word with the lowest bit it
// implements cleared (nothing protected), and every data EEPROM byte. For the
// tests and the benchmarks that fill a chip.
#pragma once

#include "Configuration.h"
#include "DeviceTable.h"
#include "HexRecords.h"
#include "MemoryMap.h"

#include <string>
#include <vector>

namespace korvex::testing {

inline std::string WholeImage(const Device& device) {
    std::vector<std::string> records;
    // A record's low 16 address bits, after an extended linear address record
    // where the upper 16 change (the enhanced mid-range's user IDs at byte
    // 10000H, its data EEPROM at 1E000H).
    uint32_t upper = 0;
    const auto at = [&records, &upper](uint32_t byteAddress) {
        if (byteAddress >> 16 != upper) {
            upper = byteAddress >> 16;
            records.push_back(Record(
                0, 0x04, {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper & 0xFF)}));
        }
        return static_cast<uint16_t>(byteAddress & 0xFFFF);
    };
    uint32_t seed = device.id;
    for (uint32_t address = 0; address < device.programWords; address += 8) {
        std::vector<uint16_t> words;
        for (int i = 0; i < 8; ++i) {
            seed = seed * 1103515245U + 12345U;
            words.push_back(static_cast<uint16_t>((seed >> 8) & 0x3FFF));
        }
        records.push_back(DataRecord(at(address * 2), words));
    }
    records.push_back(
        DataRecord(at(2U * memory::IdFirst(device)), {0x0001, 0x0020, 0x0300, 0x1004}));
    std::vector<uint16_t> config;
    for (uint16_t i = 0; i < device.configWords; ++i) {
        const uint16_t bits =
            ReadBackMask(device, static_cast<uint16_t>(memory::ConfigFirst(device) + i));
        config.push_back(static_cast<uint16_t>(0x3FFF & ~(bits & (~bits + 1U))));
    }
    records.push_back(DataRecord(at(2U * memory::ConfigFirst(device)), config));
    for (uint32_t a = 0; a < device.eepromBytes; a += 8) {
        std::vector<uint16_t> bytes;
        for (uint32_t i = a; i < a + 8; ++i) {
            bytes.push_back(static_cast<uint16_t>((i * 37 + 11) & 0xFF));
        }
        records.push_back(DataRecord(at(2U * (memory::EepromFirst(device) + a)), bytes));
    }
    records.push_back(kEndRecord);
    return HexText(records);
}

} // namespace korvex::testing
