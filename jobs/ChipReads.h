// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a chip back: any cells in any order, the whole chip, its identity,
// and whether the data line follows the PC. Each read enters programming mode
// itself and leaves the chip running when it is done.
#pragma once

#include "ChipImage.h"
#include "JobView.h"
#include "ProgrammingAlgorithm.h"

#include <cstdint>
#include <vector>

namespace korvex::jobs {

// One cell to read: a program or configuration-space word by its word
// address, or an EEPROM byte as 2100H + its address (as a HEX file places it).
struct CellRead {
    uint16_t address;
    uint16_t value = 0; // filled in
};

struct CellsRead {
    std::vector<CellRead> cells; // in the order read, as far as it got
    bool stopped = false;        // the view asked to stop, or the port failed
};

// Program memory first, from 0 up; then the data EEPROM from a new entry into
// programming mode; the configuration space last, since only a new entry leaves it.
CellsRead ReadCells(const ProgrammingAlgorithm& algorithm, ProgrammerState& state,
                    std::vector<CellRead> cells, JobView* view = nullptr);

// Everything the device holds that can be read: program memory, the
// configuration space 2000H up to its calibration words, the data EEPROM.
struct ChipRead {
    ChipImage image;
    bool stopped = false;
    int32_t cellsRead = 0; // as far as it got, of
    int32_t cells = 0;     // the cells of the read
};
ChipRead ReadChip(const ProgrammingAlgorithm& algorithm, ProgrammerState& state,
                  JobView* view = nullptr);

// The device ID word (2006H) and the configuration word at 2007H.
struct Identity {
    uint16_t deviceId = 0;
    uint16_t configuration = 0; // 2007H
};
// With the entry every device accepts, before the device is known.
Identity ReadIdentity(ProgrammerState& state);

// Whether the data line follows the PC with the target held in reset: read low
// while the PC pulls it low, high once it lets go. Where nothing is on the
// cable it stays high (the port's idle input); where the target or the adapter
// has no supply, or the line is shorted, it stays low.
enum class DataLine : uint8_t { Follows, StaysHigh, StaysLow, Inverted };
DataLine CheckDataLine(ProgrammerState& state);

} // namespace korvex::jobs
