// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliOptions.h"

#include "BuiltInAdapters.h"
#include "ExitStatus.h"
#include "Faults.h"
#include "KorvexVersion.h"
#include "Listing.h"
#include "LogCommand.h"
#include "Regions.h"
#include "SerialNumber.h"
#include "StationOptions.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace korvex::cli {

namespace {

constexpr std::size_t kLongestPath = PATH_MAX - 1;

constexpr const char* kCommands[] = {"program", "verify", "read",     "erase", "reset",    "id",
                                     "doctor",  "lines",  "adapters", "blank", "checksum", "log"};
constexpr const char* kCommandList = "program, verify, read, erase, reset, id, doctor, lines, "
                                     "adapters, blank, checksum or log";
constexpr int kLongestHoldSeconds = 600;

std::string Footer() {
    return std::string(
               "PORT is lpt1 (the port at 378H, the default), lpt2 (278H), a ppdev device "
               "such as\n/dev/parport0 (opened as it is, whatever its address), "
               "gpio[:CHIP], the lines of a Linux\nGPIO chip: gpio:gpiochip0, its path or "
               "its label (gpio:pinctrl-bcm2711), or gpio\nalone for the adapter's own "
               "chip (with --adapter naming a GPIO adapter),\nftdi[:SERIAL[:CHANNEL]], an FTDI "
               "chip's D0-D7 in bit-bang mode (the first found,\nor the one of that serial "
               "number; CHANNEL A-D of an FT2232 or FT4232; the\nadapter ft232r unless "
               "--adapter says otherwise), serial:DEVICE, a serial port's\nmodem lines "
               "such as serial:/dev/ttyS0 (with --adapter jdm, k8048 or a file of\nDE-9 "
               "pins), or sim[:FILE]: a simulated chip (a "
               "PIC16F877 unless --device or its file says\notherwise) whose memories "
               "are kept in FILE (Intel HEX) between commands.\n\nADAPTER is a built-in "
               "adapter's name (korvex-cli adapters lists them with their\npins): ") +
           BuiltInAdapterNames() + ";\non a GPIO chip " + BuiltInAdapterNames(PortKind::Gpio) +
           ";\non an FTDI chip " + BuiltInAdapterNames(PortKind::Ftdi) + "; on a serial port " +
           BuiltInAdapterNames(PortKind::Serial) +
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
           "     its factory OSCCAL value cannot be kept, no chip answers, or it is unknown\n"
           "     or not the device given\n"
           "  2  bad usage, or a file that cannot be read or written, is not good Intel HEX\n"
           "     or does not fit the device, or the calibration log cannot be written before\n"
           "     an erase: the chip was not touched (unless the trace or\n"
           "     a simulated chip's file could not be written at the end: the messages say\n"
           "     what the chip holds)\n"
           "  3  the port (a parallel port, a GPIO chip, an FTDI chip or a serial port)\n"
           "     cannot be had, or stopped working\n"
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
    static const char* const kWithValue[] = {
        "-p",       "--port", "-d",        "--delay",       "--fault", "--device",
        "--trace",  "--list", "--adapter", "--sim-adapter", "--hold",  "--osccal",
        "--serial", "--db",   "--region",  "--since",       "--entry"};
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
    if (command == "program" || command == "verify" || command == "read" || command == "checksum") {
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
            return std::string("no command: give one of ") + kCommandList;
        }
        return command + (command == "read" ? " needs the FILE to read the chip into"
                          : command == "checksum"
                              ? " needs the FILE to sum"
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

namespace {

// --osccal's value: "file", or a RETLW as 34XXH (H, or 0x before it, optional).
std::optional<jobs::OsccalChoice> ParseOsccal(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (text == "FILE") {
        return jobs::OsccalChoice{jobs::OsccalChoice::From::File, 0};
    }
    if (text.rfind("0X", 0) == 0) {
        text = text.substr(2);
    } else if (!text.empty() && text.back() == 'H') {
        text.pop_back();
    }
    if (text.size() != 4 || text.find_first_not_of("0123456789ABCDEF") != std::string::npos) {
        return std::nullopt;
    }
    const auto value = static_cast<uint16_t>(std::stoul(text, nullptr, 16));
    if ((value & 0x3C00) != 0x3400 || value > 0x3FFF) {
        return std::nullopt;
    }
    return jobs::OsccalChoice{jobs::OsccalChoice::From::Given, value};
}

} // namespace

std::string OsccalError(const std::string& text) {
    return ParseOsccal(text) ? std::string()
                             : "--osccal takes file, or the OSCCAL value as a RETLW, 34XXH (from "
                               "the chip's label, an earlier read or the calibration log)";
}

std::string PortError(const std::string& text) {
    if (text == "lpt1" || text == "lpt2" || text == "sim") {
        return {};
    }
    // GPIO chips: gpio alone (the adapter names its chip), or gpio:CHIP.
    if (text == "gpio") {
        return {};
    }
    if (text.rfind("gpio:", 0) == 0) {
        const std::string chip = text.substr(5);
        if (chip.empty()) {
            return "gpio: needs a GPIO chip after the colon, such as gpio:gpiochip0 or "
                   "gpio:pinctrl-bcm2711 (or -p gpio alone, for the adapter's own chip)";
        }
        if (chip.size() > kLongestPath || (chip[0] != '/' && chip.find('/') != std::string::npos)) {
            return "a GPIO chip is a name under /dev (gpiochip0), a device's full path or a "
                   "chip's label";
        }
        return {};
    }
    if (text == "ftdi" || text.rfind("ftdi:", 0) == 0) {
        const std::string rest = text.size() > 5 ? text.substr(5) : "";
        const std::size_t colon = rest.find(':');
        const std::string serial = rest.substr(0, colon);
        const std::string channel = colon == std::string::npos ? "" : rest.substr(colon + 1);
        if (serial.size() > 64 ||
            serial.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                     "0123456789-_.") != std::string::npos) {
            return "an FTDI chip's serial number is letters and digits (lsusb -v shows "
                   "iSerial), as in ftdi:A9K2XYZ";
        }
        if (colon != std::string::npos &&
            (channel.size() != 1 ||
             std::string("ABCDabcd").find(channel[0]) == std::string::npos)) {
            return "an FTDI chip's channel is A, B, C or D, as in ftdi:A9K2XYZ:B or ftdi::B";
        }
        return {};
    }
    if (text.rfind("serial:", 0) == 0) {
        const std::string device = text.substr(7);
        if (device.empty() || device[0] != '/' || device.size() > kLongestPath) {
            return "serial: needs the serial port's full path, such as serial:/dev/ttyS0 or "
                   "serial:/dev/ttyUSB0";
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
    return "unknown port (lpt1, lpt2, /dev/parportN, gpio[:CHIP], ftdi[:SERIAL[:CHANNEL]], "
           "serial:DEVICE or sim[:FILE])";
}

namespace {

// The production options checked against the command: empty, or what is wrong.
std::string ProductionError(CliOptions& o, const std::string& regions, const std::string& repeat) {
    const std::string& c = o.command;
    if (o.stations.size() > 1 && !TakesSeveralPorts(c)) {
        return c + " takes one port: several -p are for program, verify, erase, blank and id";
    }
    if (!o.serial.empty()) {
        if (c == "log") {
            if (o.serial.find_first_not_of("0123456789") != std::string::npos ||
                o.serial.size() > 18) {
                return "--serial: with log, a serial number (digits only)";
            }
        } else if (c != "program") {
            return "--serial: only program writes serial numbers (log --serial N finds one)";
        } else if (std::string error; !jobs::ParseSerialScheme(o.serial, error)) {
            return "--serial: " + error;
        }
    }
    if (!regions.empty()) {
        if (c != "program" && c != "verify" && c != "read" && c != "blank") {
            return "--region: only program, verify, read and blank take regions";
        }
        std::string error;
        const auto parsed = jobs::ParseRegions(regions, error);
        if (!parsed) {
            return "--region: " + error;
        }
        o.regions = *parsed;
        o.regionsGiven = true;
        if (o.keepEeprom) {
            return "--keep-eeprom and --region: leave eeprom out of --region to keep the data "
                   "EEPROM";
        }
    }
    if (!repeat.empty()) {
        if (c != "program") {
            return "--repeat: only program goes on to the next chips";
        }
        const bool digits =
            repeat.size() <= 6 && repeat.find_first_not_of("0123456789") == std::string::npos;
        if (repeat != "forever" && (!digits || std::stoi(repeat) < 1)) {
            return "--repeat: --repeat alone goes on until Ctrl+C; --repeat=N programs N chips "
                   "(N from 1) at each port";
        }
        o.repeat = repeat == "forever" ? -1 : std::stoi(repeat);
    }
    if (!SinceTime(o.since)) {
        return "--since " + o.since.substr(0, 32) +
               ": a UTC time such as 2026-12-17 or 2026-12-17T08:00, or a span ago such as "
               "30m, 8h or 2d";
    }
    if (o.csv && o.json) {
        return "--csv and --json: give one";
    }
    if (o.db.size() > kLongestPath) {
        return "a file name is longer than the system allows";
    }
    return {};
}

} // namespace

namespace {

// A built-in adapter is for one kind of port. Each port's adapter is korvex,
// or ft232r on an FTDI chip, unless one is named; a serial port's boards differ
// too much for a default; a built-in adapter of another port kind is no
// adapter for this one. Empty when the station's adapter will do.
std::string StationAdapterError(CliOptions::Station& station) {
    const bool gpio = station.port == "gpio" || station.port.rfind("gpio:", 0) == 0;
    const bool ftdi = station.port == "ftdi" || station.port.rfind("ftdi:", 0) == 0;
    const bool serial = station.port.rfind("serial:", 0) == 0;
    const PortKind kind = gpio     ? PortKind::Gpio
                          : ftdi   ? PortKind::Ftdi
                          : serial ? PortKind::Serial
                                   : PortKind::Parallel;
    const bool named = !station.adapter.empty();
    if (serial && !named) {
        return "-p " + station.port.substr(0, 64) +
               " needs --adapter: jdm or k8048 (korvex-cli adapters shows their pins), or an "
               "adapter file of DE-9 pins";
    }
    if (!named) {
        station.adapter = ftdi ? "ft232r" : "korvex";
    }
    const BuiltInAdapter* row = FindBuiltInAdapter(station.adapter);
    if (row != nullptr && row->adapter.kind != kind) {
        const PortKind its = row->adapter.kind;
        const std::string article = its == PortKind::Ftdi ? "an " : "a ";
        if (its == PortKind::Gpio && kind == PortKind::Parallel) {
            return "--adapter " + station.adapter +
                   " is on a GPIO chip's lines: use it with -p gpio";
        } else if (kind == PortKind::Parallel) {
            return "--adapter " + station.adapter + " is " + article + PortKindName(its) +
                   " adapter: give the port it is on (-p " +
                   (its == PortKind::Ftdi ? "ftdi" : "serial:/dev/ttyS0") + ")";
        } else if (gpio && !named) {
            return "-p " + station.port.substr(0, 64) +
                   " needs --adapter with an adapter on a GPIO chip's lines (the "
                   "built-in ones are " +
                   BuiltInAdapterNames(PortKind::Gpio) +
                   ", or give an adapter file); korvex, the default adapter, is on a "
                   "parallel port";
        } else if (gpio) {
            return "--adapter " + station.adapter + " is " + article + PortKindName(its) +
                   " adapter; -p gpio needs an adapter on a GPIO chip's lines (the "
                   "built-in ones are " +
                   BuiltInAdapterNames(PortKind::Gpio) + ", or give an adapter file)";
        } else {
            const char* pins = ftdi ? "D0-D7 pins (0-7)" : "DE-9 pins";
            return "--adapter " + station.adapter + " is " + article + PortKindName(its) +
                   " adapter; -p " + station.port.substr(0, 64) + " needs " +
                   BuiltInAdapterNames(kind) + " or an adapter file of " + pins;
        }
    }
    return "";
}

} // namespace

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
        parsed.error = "unknown command " + word.substr(0, 64) + " (" + kCommandList + ")";
        return parsed;
    }
    CliOptions options;
    std::string listed; // --list's value, once it is known to name a listing
    CLI::App app("Programs, verifies, reads, erases, resets, identifies and diagnoses PIC "
                 "microcontrollers through an In-Circuit Serial Programming adapter on a "
                 "parallel port, a Linux GPIO chip's lines, an FTDI chip in bit-bang mode or a "
                 "serial port's modem lines.",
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
    std::vector<std::string> ports;
    app.add_option("-p,--port", ports,
                   "the port (default lpt1); with program, verify, erase, blank and id, given "
                   "more than once: every port at once, one chip each")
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
    std::string osccal;
    app.add_option("--osccal", osccal,
                   "for a chip with an OSCCAL word in its last program word: with program or "
                   "erase, 34XXH writes that value (a RETLW, from the chip's label, an earlier "
                   "read or the calibration log) where the chip's own is lost; with program or "
                   "verify, file takes the file's OSCCAL word and band-gap bits, which are "
                   "otherwise never written over the chip's, nor compared")
        ->check(CLI::Validator(OsccalError, ""))
        ->type_name("34XXH|file");
    app.add_flag("-q,--quiet", options.quiet, "print only errors");
    app.add_flag("--json", options.json, "print the outcome as one JSON object");
    CLI::Option* trace =
        app.add_option("--trace", options.trace,
                       "write every port operation and wait to FILE, as korvex-trace prints them")
            ->type_name("FILE");
    std::vector<std::string> adapters;
    app.add_option("--adapter", adapters,
                   "the adapter on the port and how it is wired (default korvex): a built-in "
                   "adapter's name, your own adapter's, or an adapter file; given after a -p, "
                   "that port's adapter")
        ->type_name("ADAPTER");
    app.add_option("--serial", options.serial,
                   "with program: write a serial number unique to each chip, as SCHEME says "
                   "(eeprom=ADDR or retlw=ADDR, format=le|be|bcd|ascii, bytes=N, start=N, "
                   "step=N, series=NAME); with log: the log of the chip with serial number N")
        ->type_name("SCHEME|N");
    app.add_option("--db", options.db,
                   "the production database of serial numbers and the log (default "
                   "$XDG_STATE_HOME/korvex/production.sqlite)")
        ->type_name("FILE");
    std::string regions;
    app.add_option("--region", regions,
                   "with program, verify, read and blank: only these regions, of program, ids, "
                   "config and eeprom (program writes only what the family can erase alone)")
        ->type_name("LIST");
    std::string repeat;
    app.add_flag("--repeat{forever}", repeat,
                 "with program: when the chips are done, wait for the next ones and program "
                 "them too, until Ctrl+C (--repeat=N: N chips at each port)");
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
    command("blank", "check that the chip is blank (every region, or those --region gives)",
            nullptr);
    command("checksum",
            "the checksum of FILE for the device --device names, as Microchip's tools show it, "
            "without a chip",
            "the Intel HEX file; - reads standard input");
    command("log", "print the production log: every program, verify, erase and read", nullptr);
    CLI::App* log = app.get_subcommand("log");
    log->add_option("--since", options.since,
                    "only entries from this time on (UTC, such as 2026-12-17 or "
                    "2026-12-17T08:00), or this long ago (30m, 8h, 2d)")
        ->type_name("TIME");
    log->add_flag("--csv", options.csv, "print the log as comma-separated values");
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
    const PairedStations paired = PairStations(words, "");
    if (!paired.error.empty()) {
        parsed.exitStatus = kExitUsage;
        parsed.error = paired.error;
        return parsed;
    }
    options.stations = paired.stations;
    for (CliOptions::Station& station : options.stations) {
        if (const std::string error = StationAdapterError(station); !error.empty()) {
            parsed.exitStatus = kExitUsage;
            parsed.error = error;
            return parsed;
        }
    }
    options.port = options.stations.front().port;
    options.adapter = options.stations.front().adapter;
    if (const std::string error = ProductionError(options, regions, repeat); !error.empty()) {
        parsed.exitStatus = kExitUsage;
        parsed.error = error;
        return parsed;
    }
    if (trace->count() > 0 && options.trace.empty()) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--trace needs a file name (--trace /dev/null writes the trace nowhere)";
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
    const bool allSimulated =
        std::all_of(options.stations.begin(), options.stations.end(),
                    [](const CliOptions::Station& s) { return s.port.rfind("sim", 0) == 0; });
    if (!options.faults.empty() && !allSimulated) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--fault: faults are the simulated chip's: use -p sim";
        return parsed;
    }
    if (!options.simAdapter.empty() && !allSimulated) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "--sim-adapter: it wires the simulated board: use -p sim";
        return parsed;
    }
    if (std::any_of(options.stations.begin(), options.stations.end(),
                    [](const CliOptions::Station& s) {
                        return s.adapter.empty() || s.adapter.size() > kLongestPath;
                    }) ||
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
    if (!osccal.empty()) {
        options.osccal = *ParseOsccal(osccal);
        const bool given = options.osccal.from == jobs::OsccalChoice::From::Given;
        const bool takes =
            options.command == "program" || options.command == (given ? "erase" : "verify");
        if (!takes) {
            parsed.exitStatus = kExitUsage;
            parsed.error = given ? "--osccal 34XXH: only program and erase write the OSCCAL word"
                                 : "--osccal file: only program and verify take the OSCCAL word "
                                   "from a file";
            return parsed;
        }
        if (IsAuto(device) ? false : !FindDevice(device)->family->factory.osccal) {
            parsed.exitStatus = kExitUsage;
            parsed.error =
                std::string("--osccal: the ") + FindDevice(device)->name + " has no OSCCAL word";
            return parsed;
        }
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
    if (options.command == "checksum" && options.device == nullptr) {
        parsed.exitStatus = kExitUsage;
        parsed.error = "checksum needs --device NAME: a file's checksum is the device's";
        return parsed;
    }
    options.autoDelay = delay == "auto";
    options.delay = options.autoDelay ? 1 : std::stoi(delay);
    parsed.command = options.command;
    parsed.options = options;
    return parsed;
}

} // namespace korvex::cli
