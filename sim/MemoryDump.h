// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated chip's memory that differs from blank, one line per cell in
// address order: "pm AAAA WWWW", "cfg AAAA WWWW" (the ID locations and the
// configuration words), "ee AA VV".
#pragma once

#include "SimulatedChip.h"

#include <string>
#include <vector>

namespace korvex::sim {

std::vector<std::string> MemoryDump(const SimulatedChip& chip);

} // namespace korvex::sim
