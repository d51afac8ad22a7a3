// SPDX-License-Identifier: GPL-3.0-or-later
// What a command-line program's exit status tells a script, for every program
// and every outcome (jobs/JobResult.h maps each outcome to one of these).
#pragma once

namespace korvex {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitChipFailed = 1, // the chip did not take the file, does not match it, or does not answer
    kExitUsage = 2,      // bad usage, or a file that cannot be read, written or used
    kExitPort = 3,       // the port cannot be had, or was lost
    kExitSignal = 128,   // + the signal's number, for a command that was interrupted
};

} // namespace korvex
