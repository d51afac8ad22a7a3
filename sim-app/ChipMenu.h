// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-sim's Chip menu: the faults of a real bench, switched on and off on the
// simulated adapter and chip, so that a user can see in the real window what
// each looks like (and what `korvex-cli doctor` says of it).
#pragma once

#include "Faults.h"

#include <QMenu>
#include <functional>

namespace korvex::simapp {

// `changed` runs after every change with the faults now given, so that the
// monitor can show them.
QMenu* MakeChipMenu(QWidget* parent, sim::SimulatedAdapter& adapter, sim::SimulatedChip& chip,
                    std::function<void(const sim::FaultSet&)> changed);

} // namespace korvex::simapp
