// SPDX-License-Identifier: GPL-3.0-or-later
// What a trace of port operations writes into a chip: its "out" lines replayed
// into a simulated PIC16F877 at LPT1, and each programming cycle the chip
// decodes listed with the cell it writes and the value last loaded for it, in
// the order they come. The cycles of an erase (Begin after a bulk erase or the
// Bulk Erase Setup steps) are left out, so that two programmers whose erases
// and waits differ can be compared on what they write.
#pragma once

#include "RunTool.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <cstdio>
#include <string>
#include <vector>

namespace korvex::testing {

// "2007 3F72" for a program or configuration word, "ee 05 4B" for an EEPROM byte.
inline std::vector<std::string> WrittenWords(const std::string& trace) {
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    std::vector<std::string> writes;
    uint8_t before = 0xFF; // the command decoded before the latest
    sim::DecodedCommand load{};
    uint64_t decoded = 0;
    for (const std::string& line : SplitLines(trace)) {
        unsigned port = 0;
        unsigned value = 0;
        if (std::sscanf(line.c_str(), "out %x %x", &port, &value) != 2) {
            continue;
        }
        adapter.Write(static_cast<uint16_t>(port), static_cast<uint8_t>(value));
        if (chip.CommandsDecoded() == decoded) {
            continue;
        }
        decoded = chip.CommandsDecoded();
        const sim::DecodedCommand& c = chip.Log().back();
        const bool begin = c.code == 0x08 || c.code == 0x18;
        const bool afterErase =
            before == 0x01 || before == 0x07 || before == 0x09 || before == 0x0B;
        if (c.hasData) {
            load = c;
        } else if (begin && !afterErase) {
            char text[24];
            if (load.code == 0x03) {
                std::snprintf(text, sizeof text, "ee %02X %02X", c.counter & 0xFFU,
                              load.data & 0xFFU);
            } else {
                std::snprintf(text, sizeof text, "%04X %04X", c.counter, load.data);
            }
            writes.emplace_back(text);
        }
        before = c.code;
    }
    return writes;
}

} // namespace korvex::testing
