// The status bar's texts.
#pragma once

#include <cstdint>
#include <string>

namespace korvex {

inline constexpr uint16_t kLpt1Base = 0x378;
inline constexpr uint16_t kLpt2Base = 0x278;

// "Current LPT Port :1  (378H)"
std::string PortStatusText(int32_t portNumber, uint16_t portBase);
// "Delay : 1"
std::string DelayStatusText(int32_t delay);

} // namespace korvex
