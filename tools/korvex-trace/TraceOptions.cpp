// SPDX-License-Identifier: GPL-3.0-or-later
#include "TraceOptions.h"

#include "DeviceTable.h"
#include "RunExitStatus.h"
#include "Faults.h"
#include "KorvexVersion.h"

#include <CLI/CLI.hpp>

#include <cstdio>

namespace korvex::trace {

namespace {

// Two hexadecimal digits at most.
std::string ParseStatus(std::string& text) {
    if (text.empty() || text.size() > 2 ||
        text.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) {
        return "a status is one or two hexadecimal digits, as 40 or 7F";
    }
    return {};
}

} // namespace

std::optional<TraceOptions> ParseTraceOptions(int argc, const char* const* argv, int& exitStatus) {
    TraceOptions options;
    std::string status;
    CLI::App app("Runs one command of Korvex against a simulated or fixed target and prints "
                 "every port operation and wait, one per line.",
                 "korvex-trace");
    app.set_version_flag("--version", std::string("korvex-trace ") + kVersion);
    app.footer(
        std::string("Lines: out PORT VALUE, in PORT VALUE, spin UNITS, sleep MS; program also "
                    "prints what the window would show (caption, edit1, status0, gauge, "
                    "message, error).\n\n") +
        kExitStatusHelp);
    app.fallthrough();
    app.require_subcommand(1);
    app.add_option("--lpt", options.lpt, "the port: 1 (378H, the default) or 2 (278H)")
        ->check(CLI::IsMember({1, 2}).description(""))
        ->type_name("1|2");
    app.add_option("--delay", options.delay, "the bit-timing Delay, 0..100 (default 1)")
        ->check(CLI::Range(0, 100).description(""))
        ->type_name("N");
    std::string target = "sim";
    app.add_option("--target", target,
                   "sim (default): the simulated PIC16F877 at LPT1; echo: a target that reads "
                   "back the last word it was sent; none: nothing attached")
        ->check(CLI::IsMember({"sim", "echo", "none"}).description(""))
        ->type_name("sim|echo|none");
    app.add_option("--status", status,
                   "with --target none: what every status read gives, in hexadecimal (default 00)")
        ->check(CLI::Validator(ParseStatus, ""))
        ->type_name("HH");
    app.add_flag("--memory", options.memory,
                 "list the simulated chip's non-blank cells at the end");
    app.add_option("--vcd", options.vcd, "also write the lines as a value change dump to FILE")
        ->type_name("FILE");
    app.add_option("--device", options.device,
                   "with --target sim: the device the simulated chip is (default PIC16F877); "
                   "the commands stay the window's")
        ->check(CLI::Validator([](std::string& name) { return DeviceNameError(name); }, ""))
        ->type_name("NAME");
    app.add_option("--fault", options.faults,
                   std::string("with --target sim: a fault of the adapter or chip (") +
                       sim::kFaultNames + "); may be given more than once")
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& name) { return sim::FaultNameError(name); }, ""));
    app.add_subcommand("erase", "the Erase command")->callback([&] { options.command = "erase"; });
    app.add_subcommand("reset", "the Reset command")->callback([&] { options.command = "reset"; });
    CLI::App* program = app.add_subcommand("program", "Open FILE, then the Program command");
    program->add_option("FILE", options.file, "the Intel HEX file")->required()->type_name("");
    program->callback([&] { options.command = "program"; });
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        exitStatus = app.exit(e) == 0 ? kExitSuccess : kExitUsage;
        return std::nullopt;
    }
    options.target = target == "echo"   ? Target::Echo
                     : target == "none" ? Target::None
                                        : Target::Sim;
    if (!options.faults.empty() && options.target != Target::Sim) {
        std::fprintf(stderr, "--fault: faults are the simulated chip's: use --target sim\n");
        exitStatus = kExitUsage;
        return std::nullopt;
    }
    if (!status.empty()) {
        options.status = static_cast<uint8_t>(std::stoul(status, nullptr, 16));
    }
    return options;
}

} // namespace korvex::trace
