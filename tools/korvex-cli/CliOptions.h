// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of korvex-cli.
#pragma once

#include "DeviceTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

struct CliOptions {
    std::string port = "lpt1";
    int32_t delay = 1;
    bool autoDelay = false;          // --delay auto: the doctor's timing check picks it
    std::vector<std::string> faults; // of the simulated chip
    const Device* device = nullptr;  // --device NAME; null: auto, by the device ID
    bool quiet = false;
    bool json = false;
    std::string trace;   // every port operation and wait written here when set
    std::string command; // program, verify, read, erase, reset, id or doctor
    std::string file;    // for program, verify and read
};

// Parses argv. Nothing when the program is to end at once with `exitStatus`
// (after --help or --version, 0; after a bad command line, 2, with the error on
// standard error).
std::optional<CliOptions> ParseCliOptions(int argc, const char* const* argv, int& exitStatus);

} // namespace korvex::cli
