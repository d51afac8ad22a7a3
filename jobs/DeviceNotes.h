// SPDX-License-Identifier: GPL-3.0-or-later
// What a user must know of a device before it is programmed or erased, from
// its family's data: a programming voltage other than the usual 12 to 13 V
// (which can damage the part), and a PGM pin that must be held low. Said by
// program and erase as notes, and by the doctor.
#pragma once

#include "Device.h"

#include <string>
#include <vector>

namespace korvex::jobs {

std::vector<std::string> BenchNotes(const Device& device);

// "about 13 V", or the family's range ("8.0 to 9.0 V"): what MCLR should read
// with the programming voltage on.
std::string ProgrammingVoltageText(const Device& device);

} // namespace korvex::jobs
