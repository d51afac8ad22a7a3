// SPDX-License-Identifier: GPL-3.0-or-later
// The configuration word (2007H) spelled out, field by field, as the data sheets
// of the PIC16F87X (DS30292) and the PIC16F87XA (DS39582) define it.
#pragma once

#include "DeviceTable.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace korvex {

// (field, setting) pairs: oscillator, watchdog, power-up timer, brown-out reset,
// low-voltage programming, data EEPROM protection, flash write, in-circuit
// debugger, code protection.
std::vector<std::pair<std::string, std::string>>
DescribeConfigWord(uint16_t word, const Device& device = kPic16F877);

// Whether any program memory reads as protected with this word.
bool ProgramMemoryProtected(uint16_t word, const Device& device = kPic16F877);

} // namespace korvex
