// SPDX-License-Identifier: GPL-3.0-or-later
// The notes a file's configuration words draw before they are written: what
// they lock (code and data protection, and protection bits that are mixed or
// cover part of program memory), what changes how the chip is reached again
// (low-voltage programming; MCLR off with the internal oscillator where the
// chip is entered with Vdd before Vpp), and bits the device does not implement
// left other than blank. None stops the job: the user may want exactly that.
#pragma once

#include "Algorithm.h"
#include "DeviceImage.h"

#include <string>
#include <vector>

namespace korvex::jobs {

std::vector<std::string> ConfigurationNotes(const Algorithm& algorithm, const DeviceImage& image);

} // namespace korvex::jobs
