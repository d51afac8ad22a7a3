// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of korvex-trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::trace {

enum class Target { Sim, Echo, None };

struct TraceOptions {
    int32_t lpt = 1;
    int32_t delay = 1;
    Target target = Target::Sim;
    uint8_t status = 0x00;
    bool memory = false;
    std::string vcd;                  // value change dump written here when set
    std::vector<std::string> faults;  // of the simulated adapter and chip
    std::string device = "PIC16F877"; // the device the simulated chip is
    std::string command;              // erase, reset or program
    std::string file;                 // for program
};

// Parses argv. Nothing when the program is to end at once with `exitStatus`
// (after --help or --version, 0; after a bad command line, 2, with the error
// on standard error).
std::optional<TraceOptions> ParseTraceOptions(int argc, const char* const* argv, int& exitStatus);

} // namespace korvex::trace
