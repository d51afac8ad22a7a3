// SPDX-License-Identifier: GPL-3.0-or-later
// The line at the top of the monitor that names the faults the Chip menu has
// given the adapter and the chip, so that a failing command's cause is in view.
#pragma once

#include "Faults.h"

#include <QString>

namespace korvex::simapp {

// "Faults: nothing on the cable; the chip needs Delay 5", or nothing when
// there are none. Code protection counts while the chip has it.
QString FaultsText(const sim::FaultSet& faults, const sim::SimulatedChip& chip);

} // namespace korvex::simapp
