// SPDX-License-Identifier: GPL-3.0-or-later
#include "StationOptions.h"

#include <optional>

namespace korvex::cli {

namespace {

// The value of `word` when it is the option (`-p VALUE`, `--port=VALUE`,
// `-pVALUE`), taking the next word where the value is apart.
std::optional<std::string> ValueOf(const std::vector<std::string>& words, std::size_t& i,
                                   const char* shortName, const char* longName) {
    const std::string& word = words[i];
    const std::string longEquals = std::string(longName) + "=";
    if (word == longName || (shortName != nullptr && word == shortName)) {
        if (i + 1 < words.size()) {
            return words[++i];
        }
        return std::nullopt;
    }
    if (word.rfind(longEquals, 0) == 0) {
        return word.substr(longEquals.size());
    }
    if (shortName != nullptr && word.size() > 2 && word.rfind(shortName, 0) == 0 &&
        word[2] != '-') {
        return word.substr(word[2] == '=' ? 3 : 2);
    }
    return std::nullopt;
}

} // namespace

PairedStations PairStations(const std::vector<std::string>& words,
                            const std::string& defaultAdapter) {
    PairedStations paired;
    std::optional<std::string> before; // the adapter given before every port
    std::vector<std::optional<std::string>> own;
    for (std::size_t i = 1; i < words.size(); ++i) {
        if (words[i] == "--") {
            break;
        }
        if (const auto port = ValueOf(words, i, "-p", "--port")) {
            for (const CliOptions::Station& s : paired.stations) {
                if (s.port == *port) {
                    paired.error =
                        "-p " + port->substr(0, 64) + " is given twice: give each port once";
                    return paired;
                }
            }
            paired.stations.push_back({*port, ""});
            own.emplace_back();
        } else if (const auto adapter = ValueOf(words, i, nullptr, "--adapter")) {
            auto& slot = own.empty() ? before : own.back();
            if (slot) {
                paired.error = own.empty() ? "--adapter is given more than once: give it once"
                                           : "--adapter is given twice for -p " +
                                                 paired.stations.back().port.substr(0, 64) +
                                                 ": give one adapter after each -p";
                return paired;
            }
            slot = *adapter;
        }
    }
    if (paired.stations.empty()) {
        paired.stations.push_back({"lpt1", ""});
        own.emplace_back();
    }
    for (std::size_t i = 0; i < paired.stations.size(); ++i) {
        paired.stations[i].adapter = own[i].value_or(before.value_or(defaultAdapter));
    }
    return paired;
}

bool TakesSeveralPorts(const std::string& command) {
    return command == "program" || command == "verify" || command == "erase" ||
           command == "blank" || command == "id";
}

} // namespace korvex::cli
