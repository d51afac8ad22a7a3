// SPDX-License-Identifier: GPL-3.0-or-later
// What korvex-cli prints when a command ends: its data on standard output (an
// identity, a doctor's checks, the differences a verify found), its message on
// standard error with the program's name in front; or, with --json, exactly one
// JSON object on standard output, whatever the outcome.
#pragma once

#include "ExitStatus.h"
#include "JobResult.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

class Report {
public:
    Report(bool json, bool quiet);

    void SetCommand(std::string command, std::string port) {
        command_ = std::move(command);
        port_ = std::move(port);
    }
    // The Delay the command talks to the chip at; null in JSON until one is
    // known (a bad command line, --delay auto before it has chosen).
    void SetDelay(int32_t delay) { delay_ = delay; }
    // A line of the command's data: printed under --quiet too.
    void Out(std::string line) { out_.push_back(std::move(line)); }
    // More for --json.
    void Detail(const std::string& key, nlohmann::json value) { details_[key] = std::move(value); }
    // How the command ended, and the exit status that outcome has. `message` is
    // printed unless it is a success under --quiet.
    void End(jobs::Outcome outcome, std::string message, int32_t words = 0,
             std::optional<uint16_t> failing = std::nullopt);
    // A second message after the first (advice, a failed save).
    void Also(std::string message) { also_.push_back(std::move(message)); }
    int ExitStatus() const { return exit_; }
    const nlohmann::json& Details() const { return details_; }
    const std::vector<std::string>& AlsoMessages() const { return also_; }
    jobs::Outcome Outcome() const { return outcome_; }
    const std::string& Message() const { return message_; }
    void SetMessage(std::string message) { message_ = std::move(message); }
    // The exit status of a command stopped by `signal`.
    void SetSignal(int signal) { exit_ = kExitSignal + signal; }
    // Another outcome for the same message: a file the command writes at its
    // end failed after the chip was done with.
    void SetOutcome(jobs::Outcome outcome) {
        outcome_ = outcome;
        exit_ = jobs::ExitStatusOf(outcome);
    }

    // Prints everything; returns the exit status (2 when standard output
    // cannot be written).
    int Emit(double seconds);

private:
    bool json_;
    bool quiet_;
    std::string command_;
    std::string port_;
    std::optional<int32_t> delay_;
    std::vector<std::string> out_;
    nlohmann::json details_ = nlohmann::json::object();
    jobs::Outcome outcome_ = jobs::Outcome::Success;
    int exit_ = kExitSuccess;
    std::string message_;
    std::vector<std::string> also_;
    int32_t words_ = 0;
    std::optional<uint16_t> failing_;
};

// The text with every byte that is not part of valid UTF-8 written as \xNN, so
// that a JSON document can carry any file name.
std::string Utf8Text(const std::string& text);

} // namespace korvex::cli
