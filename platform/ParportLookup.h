// SPDX-License-Identifier: GPL-3.0-or-later
// Which /dev/parportN serves the port at a base address.
#pragma once

#include "LinuxSystem.h"

#include <cstdint>

namespace korvex::platform {

inline constexpr int kParportsLooked = 8;

// The parport whose base-addr file (decimal, first field) equals `base`; when none
// does, LPT1 (378H) means parport0 and LPT2 (278H) parport1, so that a card at
// another address still works with the window's choices. -1 for any other base.
int FindParport(LinuxSystem& system, const std::string& procRoot, uint16_t base);

} // namespace korvex::platform
