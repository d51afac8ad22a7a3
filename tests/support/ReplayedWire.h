// SPDX-License-Identifier: GPL-3.0-or-later
// A trace's port operations and waits (as korvex-trace and --trace write them)
// replayed into a simulated chip behind the simulated adapter, on the chip's
// clock: what the chip holds after it, and each write it decoded, in order.
#pragma once

#include "ChipSheets.h"
#include "MemoryDump.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace korvex::testing {

struct ReplayedWire {
    // "pm 0005 2805", "ee 05 4B", "cfg 2007 3F72": a write command (Begin
    // Erase/Programming or Begin Programming Only) right after a load or the
    // increments that follow it, with the region, the counter and the word
    // the latest load gave. The erases' write commands follow their own
    // commands, and are not listed.
    std::vector<std::string> writes;
    std::vector<std::string> memory; // MemoryDump
};

inline ReplayedWire ReplayWire(const std::vector<std::string>& trace,
                               const char* device = "PIC16F877") {
    sim::SimulatedChip chip(*sim::FindSheet(device));
    sim::SimulatedAdapter adapter(chip);
    sim::SimClock clock;
    adapter.SetClock(&clock);
    for (const std::string& line : trace) {
        std::istringstream words(line);
        std::string kind;
        std::string first;
        std::string second;
        words >> kind >> first >> second;
        const auto number = [](const std::string& text, int base) {
            return static_cast<unsigned>(std::strtoul(text.c_str(), nullptr, base));
        };
        if (kind == "out") {
            adapter.Write(static_cast<uint16_t>(number(first, 16)),
                          static_cast<uint8_t>(number(second, 16)));
        } else if (kind == "in") {
            adapter.Read(static_cast<uint16_t>(number(first, 16)));
        } else if (kind == "spin") {
            clock.SpinUnits(static_cast<int32_t>(number(first, 10)));
        } else if (kind == "sleep") {
            clock.SleepMilliseconds(number(first, 10));
        }
    }
    ReplayedWire replayed;
    const sim::DecodedCommand* load = nullptr;
    bool afterLoad = false;
    for (const sim::DecodedCommand& c : chip.Log()) {
        const bool isLoad = c.hasData && (c.code == 0x00 || c.code == 0x02 || c.code == 0x03);
        if ((c.code == 0x08 || c.code == 0x18) && afterLoad && load != nullptr) {
            char text[32];
            if (load->code == 0x03) {
                std::snprintf(text, sizeof text, "ee %02X %02X", c.counter & 0xFFU,
                              load->data & 0xFFU);
            } else {
                std::snprintf(text, sizeof text, "%s %04X %04X", c.counter >= 0x2000 ? "cfg" : "pm",
                              c.counter, load->data);
            }
            replayed.writes.emplace_back(text);
        }
        if (isLoad) {
            load = &c;
        }
        afterLoad = isLoad || (afterLoad && c.code == 0x06);
    }
    replayed.memory = sim::MemoryDump(chip);
    return replayed;
}

// The writes of one region ("pm", "ee" or "cfg"), in their order.
inline std::vector<std::string> WritesTo(const ReplayedWire& replayed, const std::string& region) {
    std::vector<std::string> lines;
    for (const std::string& line : replayed.writes) {
        if (line.rfind(region + " ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

} // namespace korvex::testing
