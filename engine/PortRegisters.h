// Register addresses of the parallel port the state names.
#pragma once

#include "ProgrammerState.h"

#include <cstdint>

namespace korvex {

inline uint16_t DataPort(const ProgrammerState& s) {
    return s.PortBase;
}
inline uint16_t StatusPort(const ProgrammerState& s) {
    return static_cast<uint16_t>(s.PortBase + 1);
}
inline uint16_t ControlPort(const ProgrammerState& s) {
    return static_cast<uint16_t>(s.PortBase + 2);
}

} // namespace korvex
