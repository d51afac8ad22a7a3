// SPDX-License-Identifier: GPL-3.0-or-later
// Register addresses of the parallel port the state names.
#pragma once

#include "ProgrammerState.h"
#include "Wiring.h"

#include <cstdint>

namespace korvex {

inline uint16_t DataPort(const ProgrammerState& s) {
    return static_cast<uint16_t>(s.PortBase + wiring::kDataOffset);
}
inline uint16_t StatusPort(const ProgrammerState& s) {
    return static_cast<uint16_t>(s.PortBase + wiring::kStatusOffset);
}
inline uint16_t ControlPort(const ProgrammerState& s) {
    return static_cast<uint16_t>(s.PortBase + wiring::kControlOffset);
}

} // namespace korvex
