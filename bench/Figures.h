// SPDX-License-Identifier: GPL-3.0-or-later
// The table of speed figures: each benchmark's results are kept as they are
// reported, and the table names what was measured and what was not.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::bench {

// Keeps every result for the table, and shows them on the console as usual. A
// benchmark that did not run, or stopped with an error, has no result.
class Collector : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override;

    // A counter of a benchmark ("ns": its time per iteration), when it was measured.
    std::optional<double> Figure(const std::string& benchmark, const std::string& counter) const;

private:
    struct Result {
        std::map<std::string, double> counters;
    };
    std::map<std::string, Result> results;
};

// The table of every figure, in Markdown.
std::string Table(const Collector& c);

} // namespace korvex::bench
