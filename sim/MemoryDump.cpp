// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryDump.h"

#include <cstdio>

namespace korvex::sim {

namespace {
std::string Line(const char* format, unsigned address, unsigned value) {
    char text[32];
    std::snprintf(text, sizeof text, format, address, value);
    return text;
}
} // namespace

std::vector<std::string> MemoryDump(const SimulatedChip& chip) {
    using Chip = SimulatedChip;
    std::vector<std::string> lines;
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        if (chip.Word(a) != Chip::kBlankWord) {
            lines.push_back(Line("pm %04X %04X", a, chip.Word(a)));
        }
    }
    const auto lastConfig =
        static_cast<uint16_t>(chip.ConfigWordAddress() + chip.Family().configWords - 1);
    for (uint16_t a = chip.ConfigBase(); a <= lastConfig; ++a) {
        // The device ID and revision are fixed in silicon, the calibration words
        // after the configuration words the factory's: none is part of what was
        // programmed.
        if (a != chip.DeviceIdAddress() && a != chip.RevisionAddress() &&
            chip.Word(a) != Chip::kBlankWord) {
            lines.push_back(Line("cfg %04X %04X", a, chip.Word(a)));
        }
    }
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        const uint8_t value = chip.EepromByte(static_cast<uint8_t>(a));
        if (value != Chip::kBlankByte) {
            lines.push_back(Line("ee %02X %02X", static_cast<unsigned>(a), value));
        }
    }
    return lines;
}

} // namespace korvex::sim
