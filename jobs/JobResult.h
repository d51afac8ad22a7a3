// SPDX-License-Identifier: GPL-3.0-or-later
// How a job ended: a kind, the exit status a command line gives for it, a
// message in Korvex's own words, the first failing address and the cells that
// differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

enum class Outcome : uint8_t {
    Success,
    VerifyFailed,  // a cell did not take what was written
    Differences,   // the chip does not hold what the file gives
    Protected,     // protected memory reads as zeros: not all could be read or verified
    NotBlank,      // a cell is not blank after the erase
    NoChip,        // nothing answers: the cable, the supply, the programming voltage
    UnknownDevice, // the device ID names no device Korvex knows
    WrongDevice,   // the device ID names another device than the one given
    BadFile,       // not good Intel HEX, or it does not fit the device
    FileError,     // a file cannot be read or written
    PortRefused,   // the port cannot be had: nothing was sent
    PortLost,      // the port stopped working during the job
    Interrupted,   // stopped on request
    UsageError,    // the command line asks for something korvex-cli does not do
    Diagnosed,     // the doctor or the line test found a fault (their report says which)
    // The chip's factory calibration cannot be kept (its OSCCAL word holds no
    // calibration value): nothing was changed.
    NoCalibration,
};

// The outcome's name in JSON: "success", "verify-error", "differences", ...
const char* OutcomeName(Outcome outcome);

// 0 success; 1 the chip did not take the file, does not match it, or does not
// answer; 2 bad usage or a file that cannot be read, written or used; 3 the
// port cannot be had or stopped working. Interrupted commands take the
// signal's status, which only the front end knows: 1 here.
int ExitStatusOf(Outcome outcome);

struct CellDifference {
    uint16_t address; // EEPROM bytes as 2100H + their address
    uint16_t expected;
    uint16_t actual;
};

struct JobResult {
    Outcome outcome = Outcome::Success;
    std::string message;
    std::optional<uint16_t> firstFailing;
    std::vector<CellDifference> differences;
    int32_t cells = 0; // cells written, compared or read

    bool Succeeded() const { return outcome == Outcome::Success; }
    static JobResult Failure(Outcome outcome, std::string message) {
        JobResult r;
        r.outcome = outcome;
        r.message = std::move(message);
        return r;
    }
};

} // namespace korvex::jobs
