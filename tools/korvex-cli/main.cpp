// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli: programs, verifies, reads, erases, resets and identifies a chip
// from a shell, with the window's own loader and programming run, an exit status
// a script can test and a progress line a person can watch.
#include "CliOptions.h"
#include "Commands.h"
#include "ExitStatus.h"
#include "Target.h"
#include "WireRecorder.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <unistd.h>

using namespace korvex;
using namespace korvex::cli;

namespace {

void PrintLines(std::FILE* out, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) {
        std::fprintf(out, "%s\n", line.c_str());
    }
}

} // namespace

int main(int argc, char** argv) {
    int exitStatus = kExitSuccess;
    const auto options = ParseCliOptions(argc, argv, exitStatus);
    if (!options) {
        return exitStatus;
    }
    std::string error;
    const auto port = ParsePort(options->port, error);
    if (!port) {
        std::fprintf(stderr, "korvex-cli: %s\n", error.c_str());
        return kExitUsage;
    }
    sim::FaultSet faults;
    for (const std::string& fault : options->faults) {
        sim::AddFault(faults, fault, error);
    }
    Target target(*port, faults, options->device);
    if (!target.Load(error)) {
        std::fprintf(stderr, "korvex-cli: %s\n", error.c_str());
        return kExitUsage;
    }

    std::ofstream traceFile;
    std::optional<WireRecorder> recorder;
    if (!options->trace.empty()) {
        traceFile.open(options->trace, std::ios::binary | std::ios::trunc);
        if (!traceFile) {
            std::fprintf(stderr, "korvex-cli: cannot write %s\n", options->trace.c_str());
            return kExitUsage;
        }
        recorder.emplace(
            &target.Port(), [&traceFile](std::string_view line) { traceFile << line << '\n'; }, 0,
            &target.Waits());
    }
    const bool progress = !options->quiet && !options->json && ::isatty(STDERR_FILENO) == 1;
    const auto start = std::chrono::steady_clock::now();
    Result result;
    {
        ScopedPort installed(recorder ? static_cast<PortBackend*>(&*recorder) : &target.Port(),
                             recorder ? static_cast<WaitService*>(&*recorder) : &target.Waits());
        result = RunCommand(*options, target, progress);
    }
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!target.Save(error)) {
        result.err.push_back(error);
        if (result.exit == kExitSuccess) {
            result.exit = kExitUsage;
            result.outcome = "file-error";
            result.message = error;
        }
    }

    if (!options->quiet && !options->json) {
        PrintLines(stdout, result.out);
    }
    PrintLines(stderr, result.err);
    if (options->json) {
        nlohmann::json report = {
            {"command", options->command},
            {"port", options->port},
            {"delay", result.delay},
            {"outcome", result.outcome},
            {"words", result.words},
            {"message", result.message},
            {"first_failing_address", nullptr},
            {"seconds", seconds},
        };
        if (result.failingAddress) {
            char address[8];
            std::snprintf(address, sizeof address, "%04XH",
                          static_cast<unsigned>(*result.failingAddress));
            report["first_failing_address"] = address;
        }
        report.update(result.details);
        std::printf("%s\n", report.dump().c_str());
    }
    if (std::fflush(stdout) != 0 && result.exit == kExitSuccess) {
        return kExitUsage;
    }
    return result.exit;
}
