// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of korvex-cli, each run against a target with the options given,
// returning what happened for the program to print and to exit with.
#pragma once

#include "CliOptions.h"
#include "ProgrammerState.h"
#include "Target.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

struct Result {
    int exit = 0;                    // kExitSuccess, kExitChipFailed, kExitUsage, kExitPort
    std::string outcome = "success"; // for --json
    int32_t words = 0;               // words written, compared or read
    int32_t delay = 0;               // the Delay the command ran at
    std::string message;             // the run's message, or the error
    std::optional<uint16_t> failingAddress;
    std::vector<std::string> out;                      // lines for standard output
    std::vector<std::string> err;                      // lines for standard error
    nlohmann::json details = nlohmann::json::object(); // more for --json
};

// Runs options.command against `target`, whose port and waits are installed.
Result RunCommand(const CliOptions& options, Target& target, bool progress);

// The state as the window leaves it at start-up, with the target's port and the Delay.
std::unique_ptr<ProgrammerState> StateFor(const Target& target, int32_t delay);

} // namespace korvex::cli
