// SPDX-License-Identifier: GPL-3.0-or-later
// The exit status of a program that runs the window's Program (korvex-trace).
#pragma once

#include "ExitStatus.h"
#include "ProgramCommand.h"

namespace korvex {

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
