// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "ExitStatus.h"
#include "Faults.h"
#include "KorvexVersion.h"
#include "Listing.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace korvex::cli {

namespace {

constexpr const char* kFooter =
    "PORT is lpt1 (the port at 378H, the default), lpt2 (278H), a ppdev device such as\n"
    "/dev/parport0 (opened as it is, whatever its address), or sim[:FILE]: a simulated\n"
    "chip (a PIC16F877 unless --device or its file says otherwise) whose memories are\n"
    "loaded from FILE (Intel HEX) when it exists and saved back to it when the command\n"
    "ends.\n"
    "\n"
    "On a terminal a progress line is drawn on standard error; --quiet prints only\n"
    "errors; --json prints one JSON object on standard output at the end (command, port,\n"
    "delay, outcome, words, message, first failing address, seconds).\n"
    "\n";

// --list WHAT: the names, one a line, and the end of the program.
void PrintListing(const std::string& what) {
    if (const std::string error = ListingError(what); !error.empty()) {
        throw CLI::ValidationError("--list", error);
    }
    for (const std::string& name : Listing(what)) {
        std::printf("%s\n", name.c_str());
    }
    throw CLI::Success();
}

} // namespace

std::optional<CliOptions> ParseCliOptions(int argc, const char* const* argv, int& exitStatus) {
    CliOptions options;
    CLI::App app("Programs, verifies, reads, erases, resets and identifies a PIC16F873, 874, "
                 "876 or 877 or one of their A versions through the Korvex adapter on a "
                 "parallel port.",
                 "korvex-cli");
    app.set_version_flag("--version", std::string("korvex-cli ") + kVersion);
    app.footer(std::string(kFooter) + kExitStatusHelp);
    app.fallthrough();
    app.require_subcommand(1);
    // Hidden, for shell completion: prints the names and ends before a subcommand is required.
    app.add_option_function<std::string>("--list", PrintListing)
        ->expected(0, 1) // so that a bare --list gets ListingError's message, not CLI11's
        ->trigger_on_parse()
        ->group("");
    app.add_option("-p,--port", options.port, "the port (default lpt1)")->type_name("PORT");
    std::string delay = "1";
    app.add_option("-d,--delay", delay,
                   "the bit-timing Delay, 0..100 (default 1), or auto: the doctor's timing "
                   "check finds the smallest reliable Delay and the command runs at twice it")
        ->check(CLI::Validator(
            [](std::string& text) {
                return text == "auto" || CLI::Range(0, 100)(text).empty()
                           ? std::string()
                           : "a Delay is 0..100 or auto";
            },
            ""))
        ->type_name("N|auto");
    app.add_option("--fault", options.faults,
                   std::string("with -p sim: a fault of the simulated adapter or chip (") +
                       sim::kFaultNames + "); may be given more than once")
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& name) { return sim::FaultNameError(name); }, ""));
    std::string device = "auto";
    app.add_option("--device", device,
                   "auto (the default): the device ID read first chooses the device and its "
                   "programming; or a device's name (PIC16F873, PIC16F874, PIC16F876, "
                   "PIC16F877 and their A versions) to force it; with -p sim, the device the "
                   "simulated chip is")
        ->check(CLI::Validator(
            [](std::string& name) {
                return name == "auto" ? std::string() : DeviceNameError(name);
            },
            ""))
        ->type_name("auto|NAME");
    app.add_flag("-q,--quiet", options.quiet, "print only errors");
    app.add_flag("--json", options.json, "print the outcome as one JSON object");
    app.add_option("--trace", options.trace,
                   "write every port operation and wait to FILE, as korvex-trace prints them")
        ->type_name("FILE");

    const auto command = [&app, &options](const char* name, const char* help, bool file) {
        CLI::App* sub = app.add_subcommand(name, help);
        if (file) {
            sub->add_option("FILE", options.file, "the Intel HEX file")->required()->type_name("");
        }
        sub->callback([&options, name] { options.command = name; });
    };
    command("program", "load FILE as the window's Open does, then program it as its Program does",
            true);
    command("verify", "compare every cell FILE's data records give with the chip", true);
    command("read", "read the whole chip and write it to FILE as Intel HEX (INHX32)", true);
    command("erase", "erase the chip as the window's Erase does", false);
    command("reset", "let the chip run, as the window's Reset does", false);
    command("id", "the device ID, its revision and the configuration word, decoded", false);
    command("doctor", "find out why a chip does not answer, without writing to it", false);
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitStatus = app.exit(e) == 0 ? kExitSuccess : kExitUsage;
        return std::nullopt;
    }
    options.device = device == "auto" ? nullptr : FindDevice(device);
    options.autoDelay = delay == "auto";
    options.delay = options.autoDelay ? 1 : std::stoi(delay);
    if (!options.faults.empty() && options.port.rfind("sim", 0) != 0) {
        std::fprintf(stderr, "--fault: faults are the simulated chip's: use -p sim\n");
        exitStatus = kExitUsage;
        return std::nullopt;
    }
    return options;
}

} // namespace korvex::cli
