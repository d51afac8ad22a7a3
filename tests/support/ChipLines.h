// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip and a HEX file as lines a test can compare: the commands the
// chip decoded, the cells whose latest write or erase did not take, and the
// memory dump (MemoryDump.h) a file asks for, read by an independent reader.
#pragma once

#include "DeviceTable.h"
#include "ReferenceHex.h"
#include "SimulatedChip.h"

#include <cstdio>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace korvex::testing {

using Lines = std::vector<std::string>;

// Every command the chip decoded, as "CODE[ DATA] at COUNTER".
inline Lines DecodedCommands(const sim::SimulatedChip& chip) {
    Lines lines;
    for (const sim::DecodedCommand& c : chip.Log()) {
        char line[32];
        if (c.hasData) {
            std::snprintf(line, sizeof line, "%02X %04X at %04X", c.code, c.data, c.counter);
        } else {
            std::snprintf(line, sizeof line, "%02X at %04X", c.code, c.counter);
        }
        lines.emplace_back(line);
    }
    return lines;
}

// Increment Address from `first` up to, not including, `last`, as DecodedCommands
// writes it.
inline Lines Increments(unsigned first, unsigned last) {
    Lines lines;
    for (unsigned a = first; a < last; ++a) {
        char line[16];
        std::snprintf(line, sizeof line, "06 at %04X", a);
        lines.emplace_back(line);
    }
    return lines;
}

inline Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

// What a check that a chip erased puts on the wire, as DecodedCommands shows
// it: every erasable cell that `set` (a file's addresses) does not hold read
// once, with Increment Address (06H) from one to the next. Program memory from
// 0 with Read Data (04H); the data EEPROM from a new entry, from 0, with Read
// Data from Data Memory (05H); the ID locations and configuration words from
// another, after Load Configuration (00H) with a blank word, and on to the
// calibration words.
inline Lines CheckReads(const Device& device, const std::set<unsigned>& set) {
    Lines lines;
    char line[32];
    const auto space = [&](unsigned first, unsigned last, unsigned counter, const char* read,
                           unsigned offset, bool loadConfiguration) {
        bool entered = false;
        for (unsigned a = first; a <= last; ++a) {
            if (set.contains(a) || (a > 0x2003 && a < 0x2007)) {
                continue;
            }
            if (!entered && loadConfiguration) {
                lines.emplace_back("00 3FFF at 0000");
            }
            entered = true;
            for (; counter < a - offset; ++counter) {
                std::snprintf(line, sizeof line, "06 at %04X", counter);
                lines.emplace_back(line);
            }
            std::snprintf(line, sizeof line, "%s at %04X", read, counter);
            lines.emplace_back(line);
        }
    };
    space(0, device.programWords - 1U, 0, "04", 0, false);
    space(0x2100, 0x2100U + device.eepromBytes - 1U, 0, "05", 0x2100, false);
    // The calibration words after the configuration words: read to check they were kept.
    space(0x2000, 0x2007U + device.configWords - 1U + device.calibrationWords, 0x2000, "04", 0,
          true);
    return lines;
}

// The cells whose latest write or erase did not take.
inline Lines FailedCells(const sim::SimulatedChip& chip) {
    Lines failed;
    char line[16];
    const unsigned last = sim::SimulatedChip::kConfigBase + sim::SimulatedChip::kConfigSpaceWords;
    for (unsigned a = 0; a < last; ++a) {
        if (chip.WriteFailed(static_cast<uint16_t>(a))) {
            std::snprintf(line, sizeof line, "%04X", a);
            failed.emplace_back(line);
        }
    }
    for (int a = 0; a < chip.EepromBytes(); ++a) {
        if (chip.EepromWriteFailed(static_cast<uint8_t>(a))) {
            std::snprintf(line, sizeof line, "ee %02X", static_cast<unsigned>(a));
            failed.emplace_back(line);
        }
    }
    return failed;
}

// The memory dump the file at `path` asks for: its blank cells left out, as
// MemoryDump leaves them out.
inline Lines ExpectedDump(const std::string& path) {
    Lines program;
    Lines eeprom;
    for (const auto& [address, word] : ReferenceWords(path)) {
        char line[32];
        if (address >= 0x2100) {
            if ((word & 0xFFU) != 0xFF) {
                std::snprintf(line, sizeof line, "ee %02X %02X", address - 0x2100, word & 0xFFU);
                eeprom.push_back(line);
            }
        } else if ((word & 0x3FFFU) != 0x3FFF) {
            std::snprintf(line, sizeof line, "%s %04X %04X", address < 0x2000 ? "pm" : "cfg",
                          address, static_cast<unsigned>(word & 0x3FFFU));
            program.push_back(line);
        }
    }
    program.insert(program.end(), eeprom.begin(), eeprom.end());
    return program;
}

} // namespace korvex::testing
