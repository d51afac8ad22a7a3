// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip's contents to and from the state a file keeps (ChipState.h),
// for every program that keeps a simulated chip between runs.
#pragma once

#include "ChipImage.h"
#include "ChipState.h"
#include "SimulatedChip.h"

namespace korvex::tools {

// Everything the chip holds, with the device ID its device has (not one a
// fault makes it answer with).
ChipImage ImageOf(const sim::SimulatedChip& chip);

// Puts the state's cells into the chip, which is already the right device;
// its factory cells the state does not hold are erased, as the state's blank
// cells are.
void Restore(sim::SimulatedChip& chip, const ChipState& state);

} // namespace korvex::tools
