// SPDX-License-Identifier: GPL-3.0-or-later
#include "JobResult.h"

#include "ExitStatus.h"

#include <array>

namespace korvex::jobs {

namespace {

struct OutcomeRow {
    Outcome outcome;
    const char* name;
    int exitStatus;
};

// Every outcome, its name in JSON and the exit status a command line gives it.
constexpr std::array<OutcomeRow, 16> kOutcomes{{
    {Outcome::Success, "success", kExitSuccess},
    {Outcome::VerifyFailed, "verify-error", kExitChipFailed},
    {Outcome::Differences, "differences", kExitChipFailed},
    {Outcome::Protected, "protected", kExitChipFailed},
    {Outcome::NotBlank, "not-blank", kExitChipFailed},
    {Outcome::NoChip, "no-chip", kExitChipFailed},
    {Outcome::UnknownDevice, "unknown-device", kExitChipFailed},
    {Outcome::WrongDevice, "wrong-device", kExitChipFailed},
    {Outcome::BadFile, "bad-file", kExitUsage},
    {Outcome::FileError, "file-error", kExitUsage},
    {Outcome::PortRefused, "port-refused", kExitPort},
    {Outcome::PortLost, "port-lost", kExitPort},
    {Outcome::Interrupted, "interrupted", kExitChipFailed},
    {Outcome::UsageError, "usage-error", kExitUsage},
    {Outcome::Diagnosed, "diagnosed", kExitChipFailed},
    {Outcome::NoCalibration, "no-calibration", kExitChipFailed},
}};

const OutcomeRow& RowOf(Outcome outcome) {
    for (const OutcomeRow& row : kOutcomes) {
        if (row.outcome == outcome) {
            return row;
        }
    }
    return kOutcomes.front();
}

} // namespace

const char* OutcomeName(Outcome outcome) {
    return RowOf(outcome).name;
}

int ExitStatusOf(Outcome outcome) {
    return RowOf(outcome).exitStatus;
}

} // namespace korvex::jobs
