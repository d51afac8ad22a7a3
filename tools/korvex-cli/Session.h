// SPDX-License-Identifier: GPL-3.0-or-later
// One korvex-cli command from its checked options to its report: the input
// read and checked whole, the output file made ready, the port and the chip
// found, then the job of the jobs library, and the simulated chip saved.
#pragma once

#include "CliOptions.h"
#include "Report.h"

namespace korvex::cli {

// Fills the report; returns with everything released (port, state file, signals).
void RunSession(const CliOptions& options, Report& report);

} // namespace korvex::cli
