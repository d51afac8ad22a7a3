// SPDX-License-Identifier: GPL-3.0-or-later
// The ports of a command line, each with its adapter: an --adapter given after
// a -p (before the next -p) is that port's; one given before every -p is the
// adapter of each port that has none of its own.
#pragma once

#include "CliOptions.h"

#include <string>
#include <vector>

namespace korvex::cli {

struct PairedStations {
    std::vector<CliOptions::Station> stations;
    std::string error; // a port given twice, two adapters for one port
};

// `words` are the command line's, the program's name first.
PairedStations PairStations(const std::vector<std::string>& words,
                            const std::string& defaultAdapter);

// Whether several stations may run the command at once.
bool TakesSeveralPorts(const std::string& command);

} // namespace korvex::cli
