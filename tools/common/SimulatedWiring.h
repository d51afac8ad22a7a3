// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated adapter wired as an adapter's DB25 pins say: the simulated
// bench has a description of its own (sim/AdapterWiring.h), made here from
// Korvex's (adapters/Adapter.h), so that a chip behind a simulated Tait board is reached only
// through Tait's pins.
#pragma once

#include "Adapter.h"
#include "AdapterWiring.h"

namespace korvex::tools {

// `adapter` must be one a parallel port can drive (AdapterError).
sim::AdapterWiring SimulatedWiring(const Adapter& adapter);

} // namespace korvex::tools
