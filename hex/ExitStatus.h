// SPDX-License-Identifier: GPL-3.0-or-later
// What a command-line program's exit status tells a script.
#pragma once

#include "ProgramCommand.h"

namespace korvex {

enum ExitStatus : int {
    kExitSuccess = 0,
    kExitChipFailed = 1, // the chip did not take the file, or does not match it
    kExitUsage = 2,      // bad usage, or a file that cannot be read
    kExitPort = 3,       // the port cannot be had, or was lost
};

inline ExitStatus ExitStatusOf(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Completed:
        return kExitSuccess;
    case RunOutcome::PortRefused:
    case RunOutcome::PortLost:
        return kExitPort;
    case RunOutcome::VerifyFailed:
    case RunOutcome::NotIntelHex:
    case RunOutcome::ChecksumFailed:
    case RunOutcome::TextExhausted:
        break;
    }
    return kExitChipFailed;
}

inline constexpr const char* kExitStatusHelp =
    "Exit status:\n"
    "  0  success\n"
    "  1  the chip did not take the file or does not match it (verify error,\n"
    "     checksum error, a record that is not Intel HEX, no end-of-file record)\n"
    "  2  bad usage, or a file that cannot be read\n"
    "  3  the parallel port cannot be had, or stopped working\n";

} // namespace korvex
