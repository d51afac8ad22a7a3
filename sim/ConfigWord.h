// The PIC16F877 configuration word (2007H) spelled out, field by field.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvex::sim {

// (field, setting) pairs: oscillator, watchdog, power-up timer, brown-out reset,
// low-voltage programming, data EEPROM protection, flash write enable, in-circuit
// debugger, code protection.
std::vector<std::pair<std::string, std::string>> DescribeConfigWord(uint16_t word);

} // namespace korvex::sim
