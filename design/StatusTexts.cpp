// SPDX-License-Identifier: GPL-3.0-or-later
#include "StatusTexts.h"

#include <cstdio>

namespace korvex {

std::string PortStatusText(int32_t portNumber, uint16_t portBase) {
    char address[8];
    std::snprintf(address, sizeof address, "%03X", static_cast<unsigned>(portBase));
    return "Current LPT Port :" + std::to_string(portNumber) + "  (" + address + "H)";
}

std::string DelayStatusText(int32_t delay) {
    return "Delay : " + std::to_string(delay);
}

} // namespace korvex
