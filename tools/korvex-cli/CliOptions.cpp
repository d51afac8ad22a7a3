// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "BuiltInAdapters.h"
#include "ExitStatus.h"
#include "Faults.h"
#include "KorvexVersion.h"
#include "Listing.h"

#include <CLI/CLI.hpp>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace korvex::cli {

namespace {

constexpr std::size_t kLongestPath = PATH_MAX - 1;

constexpr const char* kCommands[] = {"program", "verify", "read",  "erase",   "reset",
                                     "id",      "doctor", "lines", "adapters"};
constexpr int kLongestHoldSeconds = 600;

std::string Footer() {
    return std::string("PORT is lpt1 (the port at 378H, the default), lpt2 (278H), a ppdev device "
                       "such as\n/dev/parport0 (opened as it is, whatever its address), "
                       "gpio:CHIP, the lines of a Linux\nGPIO chip such as gpio:gpiochip0 (with "
                       "--adapter FILE giving line offsets), or\nsim[:FILE]: a simulated chip (a "
                       "PIC16F877 unless --device or its file says\notherwise) whose memories "
                       "are kept in FILE (Intel HEX) between commands.\n\nADAPTER is a built-in "
                       "adapter's name (korvex-cli adapters lists them with their\npins): ") +
           BuiltInAdapterNames() +
           ";\nor NAME, a file NAME.conf of your own in $XDG_CONFIG_HOME/korvex/adapters\n"
           "(~/.config/korvex/adapters); or an adapter file's path.\n\nDevices: " +
           DeviceList() +
           ".\n\nEvery command first checks that a chip answers and which device it is; a file "
           "is read\nwhole and checked against the device before anything is written. Messages "
           "go to\nstandard error; --json prints one JSON object on standard output for every "
           "outcome.\n\n" +
           "Exit status:\n"
           "  0  success\n"
           "  1  the chip did not take the file or does not match it (a verify error,\n"
           "     differences, a cell not blank after the erase), its memory is protected,\n"
           "     no chip answers, or it is unknown or not the device given\n"
           "  2  bad usage, or a file that cannot be read or written, is not good Intel HEX\n"
           "     or does not fit the device: the chip was not touched (unless the trace or\n"
           "     a simulated chip's file could not be written at the end: the messages say\n"
           "     what the chip holds)\n"
           "  3  the port (a parallel port or a GPIO chip) cannot be had, or stopped working\n"
           "  130, 143, 129  interrupted by Ctrl+C (SIGINT), SIGTERM or SIGHUP: the message\n"
           "     says what the chip holds\n";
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
    static const char* const kWithValue[] = {"-p",        "--port",        "-d",      "--delay",
                                             "--fault",   "--device",      "--trace", "--list",
                                             "--adapter", "--sim-adapter", "--hold",  "--entry"};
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

bool IsAuto(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name == "auto";
}

// An option of the program or of one of its commands, by a name CLI11 gives.
const CLI::Option* FindOption(const CLI::App& app, const std::string& name) {
    if (const CLI::Option* option = app.get_option_no_throw(name)) {
        return option;
    }
    for (const CLI::App* sub : app.get_subcommands({})) {
        if (const CLI::Option* option = sub->get_option_no_throw(name)) {
            return option;
        }
    }
    return nullptr;
}

// What the command takes after it, for a message about a word too many.
std::string WhatItTakes(const std::string& command) {
    if (command == "program" || command == "verify" || command == "read") {
        return command + " takes one FILE";
    }
    return command + " takes no FILE";
}

// A message of CLI11's, said in our own words: which option or word, and what
// is wrong with it.
std::string OwnWords(const CLI::ParseError& e, const CLI::App& app, const std::string& command) {
    const std::string what = e.what();
    const std::string name = what.substr(0, what.find(':'));
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) != nullptr) {
        if (what.find(": At Most ") != std::string::npos) {
            return name + " is given more than once: give it once";
        }
        if (what.find(" missing") != std::string::npos) {
            const CLI::Option* option = FindOption(app, name);
            return name + " needs its value" +
                   (option != nullptr ? " (" + option->get_type_name() + ")" : std::string());
        }
    }
    const std::string conversion = "Could not convert: ";
    if (dynamic_cast<const CLI::ConversionError*>(&e) != nullptr &&
        what.rfind(conversion, 0) == 0) {
        const std::string flag =
            what.substr(conversion.size(), what.find(" = ") - conversion.size());
        if (const CLI::Option* option = FindOption(app, flag);
            option != nullptr && option->get_expected_max() == 0) {
            return flag + " takes no value";
        }
    }
    if (dynamic_cast<const CLI::RequiredError*>(&e) != nullptr) {
        if (command.empty()) {
            return "no command: give one of program, verify, read, erase, reset, id, doctor, "
                   "lines or adapters";
        }
        return command + (command == "read"
                              ? " needs the FILE to read the chip into"
                              : " needs the FILE to " + command + " (- reads standard input)");
    }
    if (dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
        std::vector<std::string> extras = app.remaining(true);
        if (!extras.empty()) {
            const std::string& first = extras.front();
            if (first.rfind('-', 0) == 0 && first.size() > 1) {
                for (const CLI::App* sub : app.get_subcommands({})) {
                    if (sub->get_option_no_throw(first) != nullptr) {
                        return first + " is an option of " + sub->get_name() +
                               ": give it after the command";
                    }
                }
                return "unknown option " + first.substr(0, 64);
            }
            return "did not expect " + first.substr(0, 64) +
                   (command.empty() ? "" : ": " + WhatItTakes(command));
        }
    }
    return what; // the validators' messages are ours already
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

std::string HoldError(const std::string& text) {
    char* end = nullptr;
    const double seconds = std::strtod(text.c_str(), &end);
    if (text.empty() || text.find_first_not_of("0123456789.") != std::string::npos ||
        *end != '\0' || seconds > kLongestHoldSeconds) {
        return "a hold is a number of seconds from 0 to " + std::to_string(kLongestHoldSeconds);
    }
    return {};
}

std::string PortError(const std::string& text) {
    if (text == "lpt1" || text == "lpt2" || text == "sim") {
        return {};
    }
    if (text.rfind("gpio:", 0) == 0) {
        const std::string chip = text.substr(5);
        if (chip.empty()) {
            return "gpio: needs a GPIO chip's name after the colon, such as gpio:gpiochip0";
        }
        if (chip.size() > kLongestPath || (chip[0] != '/' && chip.find('/') != std::string::npos)) {
            return "a GPIO chip is a name under /dev (gpiochip0) or a device's full path";
        }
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
    return "unknown port (lpt1, lpt2, /dev/parportN, gpio:CHIP or sim[:FILE])";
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
                       " (program, verify, read, erase, reset, id, doctor, lines or adapters)";
        return parsed;
    }
    CliOptions options;
    std::string listed; // --list's value, once it is known to name a listing
    CLI::App app("Programs, verifies, reads, erases, resets, identifies and diagnoses PIC "
                 "microcontrollers through an In-Circuit Serial Programming adapter on a "
                 "parallel port or a Linux GPIO chip's lines.",
                 "korvex-cli");
    app.set_version_flag("--version", std::string("korvex-cli ") + kVersion);
    app.footer(Footer());
    app.fallthrough();
    app.require_subcommand(1);
    // For shell completion and scripts: ends the parse before a subcommand is required.
    app.add_option_function<std::string>(
           "--list",
           [&listed](const std::string& what) {
               if (const std::string error = ListingError(what); !error.empty()) {
                   throw CLI::ValidationError("--list", error);
               }
               listed = what;
               throw CLI::Success();
           },
           "print the names that --device, --adapter or -p takes, one a line, and end")
        ->expected(0, 1) // so that a bare --list gets ListingError's message, not CLI11's
        ->trigger_on_parse()
        ->type_name("devices|adapters|ports");
    app.add_option("-p,--port", options.port, "the port (default lpt1)")
        ->type_name("PORT")
        ->check(CLI::Validator(PortError, ""));
    std::string delay = "1";
    app.add_option(
           "-d,--delay", delay,
           "the bit-timing Delay, 0..100 (default 1), or auto: the doctor's timing "
           "check finds the smallest reliable Delay and the command runs at twice it (at least 1)")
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
            [](std::string& name) { return IsAuto(name) ? std::string() : DeviceNameError(name); },
            ""))
        ->type_name("auto|NAME");
    app.add_flag("--force", options.force,
                 "go on with the device given by --device even when the chip's ID names another; "
                 "with read, write the file even when the chip is protected and reads as zeros");
    app.add_flag("--keep-eeprom", options.keepEeprom,
                 "with program or erase: keep the data EEPROM as it was (read first, written "
                 "back and verified; the file's data EEPROM bytes are not written)");
    app.add_flag("-q,--quiet", options.quiet, "print only errors");
    app.add_flag("--json", options.json, "print the outcome as one JSON object");
    CLI::Option* trace =
        app.add_option("--trace", options.trace,
                       "write every port operation and wait to FILE, as korvex-trace prints them")
            ->type_name("FILE");
    app.add_option("--adapter", options.adapter,
                   "the adapter on the port and how it is wired (default korvex): a built-in "
                   "adapter's name, your own adapter's, or an adapter file")
        ->type_name("ADAPTER");
    app.add_option("--entry", options.entry,
                   "how the chip enters programming mode: hv, a programming voltage on MCLR; "
                   "lv, the low-voltage key with MCLR held low (the PIC12F1xxx and PIC16F1xxx, "
                   "through an adapter with an mclr line). Default: hv where the adapter has a "
                   "vpp line, lv where it has not")
        ->check(CLI::Validator(
            [](std::string& entry) {
                return entry == "hv" || entry == "lv"
                           ? std::string()
                           : std::string("--entry is hv (high voltage) or lv (the low-voltage "
                                         "key)");
            },
            ""))
        ->type_name("hv|lv");
    app.add_option("--sim-adapter", options.simAdapter,
                   "with -p sim: the adapter the simulated board is wired as (default: as "
                   "--adapter), to see what a mismatch does")
        ->type_name("ADAPTER");

    const auto command = [&app, &options](const char* name, const char* help, const char* file) {
        CLI::App* sub = app.add_subcommand(name, help);
        if (file != nullptr) {
            // No type or REQUIRED after the name in the help: FILE says both.
            sub->add_option("FILE", options.file, file)->required()->option_text(" ");
        }
        sub->callback([&options, name] { options.command = name; });
    };
    command("program",
            "check FILE against the device, erase the chip and check the erase, write and verify "
            "every word (the configuration words last), then let the chip run",
            "the Intel HEX file; - reads standard input");
    command("verify", "compare every cell FILE gives with the chip",
            "the Intel HEX file; - reads standard input");
    command("read", "read the whole chip into FILE as Intel HEX (INHX32)",
            "the file to write; it is replaced only once the chip has been read");
    command("erase", "erase the chip and check that it is blank", nullptr);
    command("reset", "let the chip run", nullptr);
    command("id", "the device ID, its revision and the configuration words, decoded", nullptr);
    command("doctor", "find out why a chip does not answer, without writing to it", nullptr);
    command("lines",
            "for a multimeter: each line of the adapter on, then off, naming the port's pin and "
            "the chip's pin it should reach; then the data line's loopback",
            nullptr);
    std::string hold = "3";
    app.get_subcommand("lines")
        ->add_option("--hold", hold, "how long each line stays on and off, in seconds (default 3)")
        ->check(CLI::Validator(HoldError, ""))
        ->type_name("SECONDS");
    command("adapters", "list the built-in adapters and your own, with their pins", nullptr);
    // "--list adapters" would be taken for --list without a value and the
    // adapters command: joined, it is the option's value.
    std::vector<std::string> words(argv, argv + argc);
    for (std::size_t i = 1; i + 1 < words.size(); ++i) {
        if (words[i] == "--list" && words[i + 1].rfind('-', 0) != 0) {
            words[i] += "=" + words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i) + 1);
        }
    }
    std::vector<const char*> joined;
    for (const std::string& w : words) {
        joined.push_back(w.c_str());
    }
    try {
        app.parse(static_cast<int>(joined.size()), joined.data());
    } catch (const CLI::CallForHelp&) {
        parsed.asked = "help";
        parsed.text = app.help();
        return parsed;
    } catch (const CLI::CallForVersion& e) {
        parsed.asked = "version";
        parsed.text = e.what();
        return parsed;
    } catch (const CLI::Success&) {
        parsed.asked = listed;
        parsed.names = Listing(listed);
        return parsed;
    } catch (const CLI::ParseError& e) {
        parsed.exitStatus = kExitUsage;
        parsed.error = OwnWords(e, app, parsed.command);
        return parsed;
    }
    if (trace->count() > 0 && options.trace.empty()) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--trace needs a file name (--trace /dev/null writes the trace nowhere)";
        return parsed;
    }
    if (options.port.rfind("gpio:", 0) == 0 && FindBuiltInAdapter(options.adapter) != nullptr) {
        parsed.exitStatus = kExitUsage;
        parsed.error = app.count("--adapter") == 0
                           ? "-p " + options.port.substr(0, 64) +
                                 " needs --adapter FILE: an adapter file whose pins are the GPIO "
                                 "chip's line offsets (korvex, the default adapter, is on a "
                                 "parallel port)"
                           : "--adapter " + options.adapter +
                                 " is a parallel-port adapter; -p gpio:CHIP needs an adapter "
                                 "file whose pins are the chip's line offsets";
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
    if (!options.simAdapter.empty() && options.port.rfind("sim", 0) != 0) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--sim-adapter: it wires the simulated board: use -p sim";
        return parsed;
    }
    if (options.adapter.empty() || options.adapter.size() > kLongestPath ||
        options.simAdapter.size() > kLongestPath) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--adapter: an adapter's name or an adapter file's path";
        return parsed;
    }
    if (options.keepEeprom && options.command != "program" && options.command != "erase") {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--keep-eeprom: only program and erase change the data EEPROM";
        return parsed;
    }
    if (!options.entry.empty() && (options.command == "lines" || options.command == "adapters")) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--entry: " + options.command + " enters no programming mode";
        return parsed;
    }
    if (options.entry == "lv" && !IsAuto(device) && !FindDevice(device)->family->key) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--entry lv: the " + std::string(FindDevice(device)->name) +
                       " takes no low-voltage key (only the PIC12F1xxx and PIC16F1xxx do): give "
                       "--entry hv";
        return parsed;
    }
    if (options.force && IsAuto(device) && options.command != "read") {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--force: it takes the device --device names; give --device NAME";
        return parsed;
    }
    options.holdMs = static_cast<uint32_t>(std::strtod(hold.c_str(), nullptr) * 1000.0 + 0.5);
    options.device = IsAuto(device) ? nullptr : FindDevice(device);
    options.autoDelay = delay == "auto";
    options.delay = options.autoDelay ? 1 : std::stoi(delay);
    parsed.command = options.command;
    parsed.options = options;
    return parsed;
}

} // namespace korvex::cli
