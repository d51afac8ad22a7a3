// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli: programs, verifies, reads, erases, resets, identifies and
// diagnoses a chip from a shell, with an exit status a script can test, a
// progress line a person can watch and one JSON object a program can read.
#include "CliOptions.h"
#include "ConsoleView.h"
#include "Report.h"
#include "Session.h"
#include "Stations.h"

#include <chrono>
#include <cstdio>

using namespace korvex::cli;

namespace {

// What --help, --version or --list asked for: as it is, or with --json as one object.
int ReportAsked(const ParsedCommandLine& parsed, Report& report) {
    if (!parsed.json) {
        std::fputs(parsed.text.c_str(), stdout);
        if (parsed.asked == "version") {
            std::fputc('\n', stdout);
        }
        for (const std::string& name : parsed.names) {
            std::printf("%s\n", name.c_str());
        }
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? korvex::kExitSuccess
                                                                : korvex::kExitUsage;
    }
    report.SetCommand("", "");
    if (parsed.asked == "help" || parsed.asked == "version") {
        report.Detail(parsed.asked, parsed.text);
    } else {
        report.Detail("list", parsed.asked);
        report.Detail("names", parsed.names);
    }
    report.End(korvex::jobs::Outcome::Success, "");
    return report.Emit(0.0);
}

} // namespace

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const ParsedCommandLine parsed = ParseCliOptions(argc, argv);
    Report report(parsed.json, parsed.options && parsed.options->quiet);
    if (!parsed.options) {
        if (parsed.exitStatus == korvex::kExitSuccess) {
            return ReportAsked(parsed, report); // --help, --version or --list
        }
        report.SetCommand(parsed.command, "");
        report.End(korvex::jobs::Outcome::UsageError, parsed.error);
        report.Also("run korvex-cli --help for the commands and options");
        return report.Emit(0.0);
    }
    const CliOptions& options = *parsed.options;
    report.SetCommand(options.command, options.port);
    if (RunsStations(options)) {
        RunStations(options, report);
    } else {
        RunSession(options, report);
    }
    return report.Emit(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
