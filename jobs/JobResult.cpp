// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobResult.h"

namespace korvex::jobs {

const char* OutcomeName(Outcome outcome) {
    switch (outcome) {
    case Outcome::Success:
        return "success";
    case Outcome::VerifyFailed:
        return "verify-error";
    case Outcome::Differences:
        return "differences";
    case Outcome::Protected:
        return "protected";
    case Outcome::NotBlank:
        return "not-blank";
    case Outcome::NoChip:
        return "no-chip";
    case Outcome::UnknownDevice:
        return "unknown-device";
    case Outcome::WrongDevice:
        return "wrong-device";
    case Outcome::BadFile:
        return "bad-file";
    case Outcome::FileError:
        return "file-error";
    case Outcome::PortRefused:
        return "port-refused";
    case Outcome::PortLost:
        return "port-lost";
    case Outcome::Interrupted:
        return "interrupted";
    }
    return "";
}

int ExitStatusOf(Outcome outcome) {
    switch (outcome) {
    case Outcome::Success:
        return 0;
    case Outcome::BadFile:
    case Outcome::FileError:
        return 2;
    case Outcome::PortRefused:
    case Outcome::PortLost:
        return 3;
    default:
        return 1;
    }
}

} // namespace korvex::jobs
