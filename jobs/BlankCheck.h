// SPDX-License-Identifier: GPL-3.0-or-later
// What an erase must leave: the cells the chip erase blanks, and the first of
// those read back that is not blank, compared in the bits the chip implements.
// For the erase command's check and for program's check of its own erase.
#pragma once

#include "ChipReads.h"
#include "Device.h"
#include "JobResult.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex::jobs {

// Program memory, the ID locations, the configuration words and the data
// EEPROM; not the device ID, the reserved words or the calibration words.
std::vector<CellRead> ErasableCells(const Device& device);

// The bits of the cell at `address` that read back as written.
uint16_t CellMaskOf(const Device& device, uint16_t address);

// The first cell that does not read blank: the blank value and what was read.
std::optional<CellDifference> FirstNotBlank(const Device& device, std::span<const CellRead> cells);

// "0100H reads 2805H, not 3FFFH"
std::string NotBlankText(const CellDifference& cell);

} // namespace korvex::jobs
