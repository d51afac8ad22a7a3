// SPDX-License-Identifier: GPL-3.0-or-later
#include "Figures.h"

#include "BenchSupport.h"

#include <cstdio>
#include <functional>
#include <tuple>

namespace korvex::bench {

namespace {

double TimeUnitToNs(benchmark::TimeUnit unit) {
    switch (unit) {
    case benchmark::kSecond:
        return 1e9;
    case benchmark::kMillisecond:
        return 1e6;
    case benchmark::kMicrosecond:
        return 1e3;
    default:
        return 1;
    }
}

// One row: a figure that was not measured says so, and meets no goal.
std::string Row(const std::string& figure, std::optional<double> value, const char* format,
                const std::string& goal = "", const std::function<bool(double)>& met = {}) {
    std::string measured = "not measured";
    std::string verdict = met ? "not measured" : "";
    if (value) {
        char text[64];
        std::snprintf(text, sizeof text, format, *value);
        measured = text;
        if (met) {
            verdict = met(*value) ? "yes" : "no";
        }
    }
    return "| " + figure + " | " + measured + " | " + goal + " | " + verdict + " |\n";
}

std::optional<double> Scaled(std::optional<double> value, double factor) {
    if (value) {
        *value *= factor;
    }
    return value;
}

} // namespace

void Collector::ReportRuns(const std::vector<Run>& runs) {
    for (const Run& run : runs) {
        if (run.error_occurred) {
            continue;
        }
        Result& r = results[run.benchmark_name()];
        r.counters["ns"] = run.GetAdjustedRealTime() * TimeUnitToNs(run.time_unit);
        for (const auto& [name, counter] : run.counters) {
            r.counters[name] = counter.value;
        }
    }
    ConsoleReporter::ReportRuns(runs);
}

std::optional<double> Collector::Figure(const std::string& benchmark,
                                        const std::string& counter) const {
    const auto run = results.find(benchmark);
    if (run == results.end()) {
        return std::nullopt;
    }
    const auto value = run->second.counters.find(counter);
    if (value == run->second.counters.end()) {
        return std::nullopt;
    }
    return value->second;
}

std::string Table(const Collector& c) {
    std::string table = "| figure | measured | goal | met |\n|---|---|---|---|\n";
    const auto ratioGoal = [](double limit) {
        return [limit](double r) { return r > 0 && r <= limit; };
    };
    for (int loaded : {0, 1}) {
        for (int delay : {0, 1}) {
            const std::string run = "FullChipRun/" + std::to_string(delay) + "/" +
                                    std::to_string(loaded) + "/iterations:1";
            const std::string label = "full-chip run, Delay " + std::to_string(delay) +
                                      (loaded ? ", beside two CPU-bound neighbours" : ", quiet");
            const double limit = loaded ? 1.05 : 1.01;
            // Wall time, floor and CPU time are those of the median run.
            table += Row(label + ": wall time", c.Figure(run, "wall_s"), "%.3f s");
            table +=
                Row(label + ": floor (sleeps + spin units)", c.Figure(run, "floor_s"), "%.3f s");
            char goal[16];
            std::snprintf(goal, sizeof goal, "<= %.2f", limit);
            table += Row(label + ": wall / floor (median of 3 runs)", c.Figure(run, "ratio"),
                         "%.4f", goal, ratioGoal(limit));
            table +=
                Row(label + ": wall / floor (best of 3 runs)", c.Figure(run, "best_ratio"), "%.4f");
            table += Row(label + ": wall / (sleeps + spins as they ran)",
                         c.Figure(run, "own_ratio"), "%.4f");
            if (delay > 0) {
                table += Row(label + ": delay unit, mean / median length",
                             c.Figure(run, "unit_spread"), "%.4f");
            }
            if (loaded == 0) {
                table += Row(label + ": CPU time / wall time", c.Figure(run, "cpu_share"), "%.3f",
                             delay == 0 ? "<= 0.25" : "",
                             delay == 0 ? std::function<bool(double)>(
                                              [](double share) { return share <= 0.25; })
                                        : std::function<bool(double)>());
            }
            table += Row(label + ": ran at real-time priority (1 yes, 0 no)",
                         c.Figure(run, "realtime"), "%.0f");
        }
    }
    for (int family = 0; family < FamiliesMeasured(); ++family) {
        const std::string run = "FamilyFullChip/" + std::to_string(family) + "/iterations:1";
        const std::string label =
            std::string("full-chip program + verify, Delay 0, ") + OnePerFamily(family);
        table += Row(label + ": wall time", c.Figure(run, "wall_s"), "%.3f s");
        table += Row(label + ": floor (the sheet's cycle times + transfer)",
                     c.Figure(run, "floor_s"), "%.3f s");
        table += Row(label + ": wall / floor (median of 3 runs)", c.Figure(run, "ratio"), "%.4f",
                     "<= 1.05", ratioGoal(1.05));
    }
    // Through an FTDI chip (the stand-in for libftdi1, 1 ms a transfer), beside
    // what one transfer a step of the lines would take.
    for (const auto& [name, label, limit] :
         {std::tuple<const char*, const char*, double>{
              "FtdiProgramVerify/PIC16F877A/iterations:1",
              "full-chip program + verify through an FTDI chip, Delay 0, PIC16F877A", 1.10},
          {"FtdiProgramVerify/PIC16F1939/iterations:1",
           "full-chip program + verify through an FTDI chip, Delay 0, PIC16F1939", 1.10},
          {"FtdiReadFullChip/iterations:1",
           "full-chip read through an FTDI chip, Delay 0, PIC16F877", 1.20}}) {
        char goal[16];
        std::snprintf(goal, sizeof goal, "<= %.2f", limit);
        table += Row(std::string(label) + ": wall time (median of 3)", c.Figure(name, "wall_s"),
                     "%.3f s");
        table += Row(std::string(label) +
                         ": floor (clocks at 2 bytes, 1 ms a 64 KiB chunk, the chip's cycles)",
                     c.Figure(name, "floor_s"), "%.3f s");
        table += Row(std::string(label) + ": wall / floor", c.Figure(name, "ratio"), "%.4f", goal,
                     ratioGoal(limit));
        table += Row(std::string(label) + ": USB transfers", c.Figure(name, "transfers"), "%.0f");
        table += Row(std::string(label) + ": bit by bit, one transfer a step of the lines",
                     c.Figure(name, "bit_by_bit_s"), "%.0f s");
    }
    for (int family = 0; family < kEnhancedFamilies; ++family) {
        const std::string run = "EnhancedFullChip/" + std::to_string(family) + "/iterations:1";
        const std::string label = std::string("full-chip program + verify by the key, Delay 0, ") +
                                  OnePerEnhancedFamily(family);
        table += Row(label + ": row cycles", c.Figure(run, "rows"), "%.0f");
        table += Row(label + ": wall time", c.Figure(run, "wall_s"), "%.3f s");
        table += Row(label + ": floor (the sheet's cycle times + transfer)",
                     c.Figure(run, "floor_s"), "%.3f s");
        table += Row(label + ": wall / floor (median of 3 runs)", c.Figure(run, "ratio"), "%.4f",
                     "<= 1.05", ratioGoal(1.05));
        table += Row(label + ": time outside the sleeps (clocking the bits)",
                     c.Figure(run, "between_ms"), "%.1f ms");
        table += Row(label + ": the sleeps' overshoot", c.Figure(run, "overshoot_ms"), "%.1f ms");
    }
    // A stretch at real-time priority may hold a core for a few milliseconds at most.
    const auto fewMs = [](double ms) { return ms <= 3; };
    for (int delay : {0, 1}) {
        const std::string run = "FullChipReadPriority/" + std::to_string(delay) + "/iterations:1";
        const std::string label =
            "full-chip read in one command, Delay " + std::to_string(delay) + ", real waits";
        table += Row(label + ": wall time (median of 5)", c.Figure(run, "wall_ms"), "%.1f ms");
        table += Row(label + ": CPU time / wall time", c.Figure(run, "cpu_share"), "%.3f");
        table += Row(label + ": longest stretch at real-time priority (of 5)",
                     c.Figure(run, "longest_realtime_ms"), "%.2f ms", "<= 3 ms", fewMs);
        table += Row(label + ": CPU time at real-time priority / wall time",
                     c.Figure(run, "realtime_cpu_share"), "%.3f");
        table +=
            Row(label + ": context switches a second", c.Figure(run, "switches_per_s"), "%.1f");
        table += Row(label + ": policy sampling, longest gap", c.Figure(run, "sample_gap_ms"),
                     "%.2f ms");
    }
    for (int used : {1000, 8192}) {
        const std::string run = "ProgramUsedWords/" + std::to_string(used) + "/iterations:1";
        const std::string label = "program + verify of a full-chip read-back file with " +
                                  std::to_string(used) + " used words, Delay 0";
        table += Row(label + ": cells in the file", c.Figure(run, "cells"), "%.0f");
        table += Row(label + ": wall time (median of 3)", c.Figure(run, "wall_s"), "%.3f s");
        table += Row(label + ": floor (erase + a write cycle a used cell)",
                     c.Figure(run, "floor_s"), "%.3f s");
        table += Row(label + ": sleeps the run asked for", c.Figure(run, "slept_s"), "%.3f s");
        table += Row(label + ": wall / floor (median of 3)", c.Figure(run, "ratio"), "%.4f",
                     "<= 1.05", ratioGoal(1.05));
        table += Row(label + ": wall / floor (best of 3)", c.Figure(run, "best_ratio"), "%.4f");
    }
    for (int neighbours : {0, 2}) {
        const std::string run =
            "ProgramUsedWordsPriority/" + std::to_string(neighbours) + "/iterations:1";
        const std::string label = std::string("program + verify, 1,000 used words, Delay 0, ") +
                                  (neighbours > 0 ? "beside two CPU-bound neighbours" : "quiet") +
                                  ", policy watched";
        table += Row(label + ": wall / floor (median of 3)", c.Figure(run, "ratio"), "%.4f");
        table += Row(label + ": longest run at real-time priority without a sleep (of 3)",
                     c.Figure(run, "longest_realtime_run_ms"), "%.2f ms", "<= 3 ms", fewMs);
        table += Row(label + ": time at real-time priority / wall time",
                     c.Figure(run, "realtime_share"), "%.3f");
        table += Row(label + ": CPU time at real-time priority / wall time",
                     c.Figure(run, "realtime_cpu_share"), "%.3f");
        table += Row(label + ": policy sampling, longest gap", c.Figure(run, "sample_gap_ms"),
                     "%.2f ms");
    }
    for (const auto& [name, label] : {std::pair<const char*, const char*>{"ReadFullChip", "read"},
                                      {"VerifyFullChip", "verify"}}) {
        const std::string what = std::string("full-chip ") + label + ", Delay 0, simulated chip";
        table += Row(what + ": wall time", Scaled(c.Figure(name, "ns"), 1e-6), "%.1f ms");
        table += Row(what + ": port operations a cell", c.Figure(name, "ops_per_cell"), "%.1f");
    }
    for (int inCommand : {0, 1}) {
        const std::string sleep =
            "SleepTwoMilliseconds/" + std::to_string(inCommand) + "/iterations:1";
        const std::string label = inCommand ? "2 ms sleep in a command (real-time while it waits)"
                                            : "2 ms sleep outside a command";
        table += Row(label + ": median overshoot", c.Figure(sleep, "median_us"), "%.1f us",
                     "<= 20 us", [](double us) { return us <= 20; });
        table += Row(label + ": 99th-percentile overshoot", c.Figure(sleep, "p99_us"), "%.1f us");
        if (inCommand) {
            table += Row(label + ": ran at real-time priority (1 yes, 0 no)",
                         c.Figure(sleep, "realtime"), "%.0f");
        }
    }
    table += Row("one delay unit (500 loop iterations)", c.Figure("OneDelayUnit", "ns"), "%.1f ns",
                 "every iteration runs", [](double ns) { return ns / 500 >= 0.1; });
    table += Row("PortOut through the simulated chip", c.Figure("PortOutSimulatedChip", "ns"),
                 "%.1f ns", "<= 50 ns", [](double ns) { return ns <= 50; });
    table += Row("PortOut through the trace recorder", c.Figure("PortOutTraceRecorder", "ns"),
                 "%.1f ns");
    table += Row("load of a 50,001-character file (count and load)",
                 Scaled(c.Figure("LoadLargestFile", "ns"), 1e-3), "%.1f us", "< 1000 us",
                 [](double us) { return us < 1000; });
    // The production bench: several stations in one command, the database's costs.
    const auto one = c.Figure("Stations/1/iterations:1", "wall_s");
    const auto four = c.Figure("Stations/4/iterations:1", "wall_s");
    table += Row("korvex-cli program, one simulated station (median of 3)", one, "%.3f s");
    table +=
        Row("korvex-cli program, four simulated stations at once (median of 3)", four, "%.3f s");
    table += Row("four stations / one alone",
                 one && four && *one > 0 ? std::optional<double>(*four / *one) : std::nullopt,
                 "%.3f", "<= 1.10", [](double ratio) { return ratio <= 1.10; });
    const auto oneLink = c.Figure("LinksAtOnce/1/iterations:1", "wall_s");
    const auto fourLinks = c.Figure("LinksAtOnce/4/iterations:1", "wall_s");
    table += Row("one link with the real waits (median of 3)", oneLink, "%.3f s");
    table += Row("four links at once with the real waits (median of 3)", fourLinks, "%.3f s");
    table += Row("four links / one alone",
                 oneLink && fourLinks && *oneLink > 0 ? std::optional<double>(*fourLinks / *oneLink)
                                                      : std::nullopt,
                 "%.3f", "<= 1.10", [](double ratio) { return ratio <= 1.10; });
    const std::string db = "ClaimAndLog/iterations:1";
    table += Row("a serial number's claim, synced (median of 200)", c.Figure(db, "claim_ms"),
                 "%.2f ms", "< 5 ms", [](double ms) { return ms < 5; });
    table += Row("its mark as used (median of 200)", c.Figure(db, "mark_ms"), "%.2f ms");
    table += Row("a log row (median of 200)", c.Figure(db, "log_ms"), "%.2f ms", "< 5 ms",
                 [](double ms) { return ms < 5; });
    return table;
}

} // namespace korvex::bench
