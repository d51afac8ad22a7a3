// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "ExitStatus.h"
#include "Faults.h"
#include "KorvexVersion.h"
#include "Listing.h"

#include <CLI/CLI.hpp>

#include <climits>
#include <cstring>

namespace korvex::cli {

namespace {

constexpr std::size_t kLongestPath = PATH_MAX - 1;

constexpr const char* kCommands[] = {"program", "verify", "read", "erase", "reset", "id", "doctor"};

std::string Footer() {
    return std::string("PORT is lpt1 (the port at 378H, the default), lpt2 (278H), a ppdev device "
                       "such as\n/dev/parport0 (opened as it is, whatever its address), or "
                       "sim[:FILE]: a simulated\nchip (a PIC16F877 unless --device or its file "
                       "says otherwise) whose memories are\nkept in FILE (Intel HEX) between "
                       "commands.\n\nDevices: ") +
           DeviceList() +
           ".\n\nEvery command first checks that a chip answers and which device it is; a file "
           "is read\nwhole and checked against the device before anything is written. Messages "
           "go to\nstandard error; --json prints one JSON object on standard output for every "
           "outcome.\n\n" +
           kExitStatusHelp +
           "  130, 143  interrupted by Ctrl+C (SIGINT) or SIGTERM: the message says what the "
           "chip holds\n";
}

bool IsCommand(const std::string& word) {
    for (const char* command : kCommands) {
        if (word == command) {
            return true;
        }
    }
    return false;
}

// The first word of the command line that is neither an option nor an
// option's value: where the command should stand.
std::string CommandWord(int argc, const char* const* argv) {
    static const char* const kWithValue[] = {"-p",      "--port",   "-d",      "--delay",
                                             "--fault", "--device", "--trace", "--list"};
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word.rfind('-', 0) != 0) {
            return word;
        }
        for (const char* option : kWithValue) {
            if (word == option) {
                ++i; // its value
            }
        }
    }
    return {};
}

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

std::string DelayError(const std::string& text) {
    if (text == "auto") {
        return {};
    }
    const bool digits = !text.empty() && text.size() <= 3 &&
                        text.find_first_not_of("0123456789") == std::string::npos;
    if (!digits || std::stoi(text) > 100) {
        return "a Delay is a whole number from 0 to 100, or auto";
    }
    return {};
}

std::string PortError(const std::string& text) {
    if (text == "lpt1" || text == "lpt2" || text == "sim") {
        return {};
    }
    const std::string device = "/dev/parport";
    if (text.rfind(device, 0) == 0) {
        const std::string number = text.substr(device.size());
        if (!number.empty() && number.size() <= 3 &&
            number.find_first_not_of("0123456789") == std::string::npos) {
            return {};
        }
        return "a ppdev device is /dev/parportN, N a number up to 999";
    }
    if (text.rfind("sim:", 0) == 0) {
        if (text.size() == 4) {
            return "sim: needs a file name after the colon";
        }
        if (text.size() - 4 > kLongestPath) {
            return "the simulated chip's file name is longer than the system allows";
        }
        return {};
    }
    return "unknown port (lpt1, lpt2, /dev/parportN or sim[:FILE])";
}

ParsedCommandLine ParseCliOptions(int argc, const char* const* argv) {
    ParsedCommandLine parsed;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--json") == 0) {
            parsed.json = true;
        }
    }
    const std::string word = CommandWord(argc, argv);
    if (IsCommand(word)) {
        parsed.command = word;
    } else if (!word.empty()) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "unknown command " + word.substr(0, 64) +
                       " (program, verify, read, erase, reset, id or doctor)";
        return parsed;
    }
    CliOptions options;
    CLI::App app("Programs, verifies, reads, erases, resets, identifies and diagnoses PIC "
                 "microcontrollers through an In-Circuit Serial Programming adapter on a "
                 "parallel port.",
                 "korvex-cli");
    app.set_version_flag("--version", std::string("korvex-cli ") + kVersion);
    app.footer(Footer());
    app.fallthrough();
    app.require_subcommand(1);
    // Hidden, for shell completion: prints the names and ends before a subcommand is required.
    app.add_option_function<std::string>("--list", PrintListing)
        ->expected(0, 1) // so that a bare --list gets ListingError's message, not CLI11's
        ->trigger_on_parse()
        ->group("");
    app.add_option("-p,--port", options.port, "the port (default lpt1)")
        ->type_name("PORT")
        ->check(CLI::Validator(PortError, ""));
    std::string delay = "1";
    app.add_option("-d,--delay", delay,
                   "the bit-timing Delay, 0..100 (default 1), or auto: the doctor's timing "
                   "check finds the smallest reliable Delay and the command runs at twice it")
        ->check(CLI::Validator(DelayError, ""))
        ->type_name("N|auto");
    app.add_option("--fault", options.faults,
                   std::string("with -p sim: a fault of the simulated adapter or chip, for this "
                               "command only (") +
                       sim::kFaultNames + "); may be given more than once")
        ->type_name("NAME")
        ->check(CLI::Validator([](std::string& name) { return sim::FaultNameError(name); }, ""));
    std::string device = "auto";
    app.add_option("--device", device,
                   "auto (the default): the device ID read first chooses the device; or a "
                   "device's name, which the chip's ID must then name; with -p sim, the device "
                   "a new simulated chip is")
        ->check(CLI::Validator(
            [](std::string& name) {
                return name == "auto" ? std::string() : DeviceNameError(name);
            },
            ""))
        ->type_name("auto|NAME");
    app.add_flag("--force", options.force,
                 "go on with the device given by --device even when the chip's ID names another");
    app.add_flag("-q,--quiet", options.quiet, "print only errors");
    app.add_flag("--json", options.json, "print the outcome as one JSON object");
    app.add_option("--trace", options.trace,
                   "write every port operation and wait to FILE, as korvex-trace prints them")
        ->type_name("FILE");

    const auto command = [&app, &options](const char* name, const char* help, const char* file) {
        CLI::App* sub = app.add_subcommand(name, help);
        if (file != nullptr) {
            sub->add_option("FILE", options.file, file)->required()->type_name("FILE");
        }
        sub->callback([&options, name] { options.command = name; });
    };
    command("program",
            "check FILE against the device, erase the chip, write and verify every word, "
            "then let the chip run",
            "the Intel HEX file; - reads standard input");
    command("verify", "compare every cell FILE gives with the chip",
            "the Intel HEX file; - reads standard input");
    command("read", "read the whole chip into FILE as Intel HEX (INHX32)",
            "the file to write; it is replaced only once the chip has been read");
    command("erase", "erase the chip and check that it is blank", nullptr);
    command("reset", "let the chip run", nullptr);
    command("id", "the device ID, its revision and the configuration words, decoded", nullptr);
    command("doctor", "find out why a chip does not answer, without writing to it", nullptr);
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        parsed.exitStatus = app.exit(e);
        return parsed;
    } catch (const CLI::CallForVersion& e) {
        parsed.exitStatus = app.exit(e);
        return parsed;
    } catch (const CLI::Success&) {
        parsed.exitStatus = 0; // --list printed what was asked for
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = kExitUsage;
        parsed.error = e.what();
        return parsed;
    }
    if (options.command == "read" && options.file == "-") {
        parsed.exitStatus = kExitUsage;
        parsed.error = "read needs a file to write, not standard output";
        return parsed;
    }
    if (options.file.size() > kLongestPath || options.trace.size() > kLongestPath) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "a file name is longer than the system allows";
        return parsed;
    }
    if (!options.faults.empty() && options.port.rfind("sim", 0) != 0) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--fault: faults are the simulated chip's: use -p sim";
        return parsed;
    }
    options.device = device == "auto" ? nullptr : FindDevice(device);
    options.autoDelay = delay == "auto";
    options.delay = options.autoDelay ? 1 : std::stoi(delay);
    parsed.command = options.command;
    parsed.options = options;
    return parsed;
}

} // namespace korvex::cli
