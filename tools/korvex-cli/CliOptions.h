// SPDX-License-Identifier: GPL-3.0-or-later
// The command line of korvex-cli, checked whole before anything else happens.
#pragma once

#include "DeviceTable.h"
#include "FactoryCalibration.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

struct CliOptions {
    std::string port = "lpt1";
    int32_t delay = 1;
    bool autoDelay = false;          // --delay auto: the doctor's timing check picks it
    std::vector<std::string> faults; // of the simulated chip
    const Device* device = nullptr;  // --device NAME; null: auto, by the device ID
    bool force = false;      // a chip whose ID names another device is still taken; read: a file
                             // is written even from a read that is not whole
    bool keepEeprom = false; // program, erase: the data EEPROM as it was before
    bool quiet = false;
    bool json = false;
    std::string trace;   // every port operation and wait written here when set
    std::string command; // program, verify, read, erase, reset, id, doctor, lines or adapters
    std::string file;    // for program, verify and read; "-" is standard input
    std::string adapter = "korvex"; // --adapter: a built-in adapter's name, a user's, or a file
    std::string simAdapter; // --sim-adapter: how -p sim's board is wired; empty: as --adapter
    uint32_t holdMs = 3000; // lines --hold: how long each line is held
    // --osccal: where program, erase and verify take the OSCCAL word and the
    // band-gap bits from (the chip's own unless given).
    jobs::OsccalChoice osccal{};

    // A production bench (Stations.h): every port given, each with its adapter.
    struct Station {
        std::string port;
        std::string adapter;
    };
    std::vector<Station> stations; // at least one: port and adapter above are the first's
    int32_t repeat = 0;            // --repeat: 0 once; -1 until stopped; N chips at each port
    std::string serial;            // --serial SCHEME (program); log --serial N
    std::string db;                // --db FILE; empty: the default database
    uint8_t regions = 0x0F;        // --region, as jobs::region flags; all by default
    bool regionsGiven = false;
    std::string since;    // log --since
    bool csv = false;     // log --csv
    bool progress = true; // a progress line on a terminal (not for one of several stations)
    std::string prefix;   // before each message: "PORT: " for one of several stations
    // --entry: "hv" (a programming voltage on MCLR), "lv" (the low-voltage
    // key, MCLR held low); empty: high voltage where the adapter can, the key
    // where it cannot.
    std::string entry;
};

struct ParsedCommandLine {
    std::optional<CliOptions> options; // nothing: end at once with `exitStatus`
    int exitStatus = 0;                // 0 after --help, --version or --list, 2 after a bad one
    std::string error;                 // what is wrong with the command line
    bool json = false;                 // --json was asked for, even on a bad command line
    std::string command;               // as far as it was understood
    // What --help or --version asked for ("help", "version", with its text),
    // or --list's listing ("devices", with its names): printed by the caller,
    // as text or as JSON.
    std::string asked;
    std::string text;
    std::vector<std::string> names;
};

ParsedCommandLine ParseCliOptions(int argc, const char* const* argv);

// The checks of single arguments, for the parser and the tests.
std::string DelayError(const std::string& text);
std::string PortError(const std::string& text);
std::string HoldError(const std::string& text);
std::string OsccalError(const std::string& text);

} // namespace korvex::cli
