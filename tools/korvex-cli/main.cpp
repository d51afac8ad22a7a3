// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli: programs, verifies, reads, erases, resets, identifies and
// diagnoses a chip from a shell, with an exit status a script can test, a
// progress line a person can watch and one JSON object a program can read.
#include "CliOptions.h"
#include "ConsoleView.h"
#include "Report.h"
#include "Session.h"

#include <chrono>

using namespace korvex::cli;

int main(int argc, char** argv) {
    const auto start = std::chrono::steady_clock::now();
    const ParsedCommandLine parsed = ParseCliOptions(argc, argv);
    Report report(parsed.json, parsed.options && parsed.options->quiet);
    if (!parsed.options) {
        if (parsed.exitStatus == 0) {
            return 0; // --help or --version
        }
        report.SetCommand(parsed.command, "");
        report.End("usage-error", parsed.exitStatus, parsed.error);
        report.Also("run korvex-cli --help for the commands and options");
        return report.Emit(0.0);
    }
    const CliOptions& options = *parsed.options;
    report.SetCommand(options.command, options.port);
    RunSession(options, report);
    return report.Emit(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
}
