// SPDX-License-Identifier: GPL-3.0-or-later
// The status bar's texts.
#pragma once

#include <cstdint>
#include <string>

namespace korvex {

// "Current LPT Port :1  (378H)"
std::string PortStatusText(int32_t portNumber, uint16_t portBase);
// "Delay : 1"
std::string DelayStatusText(int32_t delay);

} // namespace korvex
