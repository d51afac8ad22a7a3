// SPDX-License-Identifier: GPL-3.0-or-later
// A production bench from one command: the command run at every port given,
// one thread each, each with its own connection, link and chip; with
// --repeat, each station goes on to its next chip once the one done is taken
// out and another put in (on a simulated port, a new blank chip is there at
// once), until Ctrl+C or the count. Ctrl+C stops every station where its chip
// can be left safely, and each says what its chip holds. The command ends with
// a table of every chip (port, device, serial number, outcome, time); its exit
// status is the worst outcome's.
#pragma once

#include "CliOptions.h"
#include "Report.h"

namespace korvex::cli {

// Whether the command line asks for stations rather than one command.
bool RunsStations(const CliOptions& options);

// Fills the report with the table and the worst outcome.
void RunStations(const CliOptions& options, Report& report);

} // namespace korvex::cli
