// SPDX-License-Identifier: GPL-3.0-or-later
// A window that shows nothing: the open dialog picks a given file, the Options
// dialog stands at a given port and Delay, and every message is kept instead of
// shown. For the command line, benchmarks and the fuzzer.
#pragma once

#include "ProgrammerView.h"

#include <string>
#include <utility>
#include <vector>

namespace korvex {

class SilentView : public ProgrammerView {
public:
    explicit SilentView(std::optional<std::string> file = std::nullopt,
                        PortChoice port = PortChoice::Lpt1, int32_t delay = 0)
        : file_(std::move(file)), port_(port), delay_(delay) {}

    std::optional<std::string> ChooseFile() override { return file_; }
    void SetCaption(const std::string&) override {}
    void SetWordCount(const std::string&) override {}
    void EnableProgram() override {}
    PortChoice OptionsPort() override { return port_; }
    int32_t OptionsDelay() override { return delay_; }
    void SetStatusPanel0(const std::string&) override {}
    void SetGauge(int32_t) override {}
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowError(const std::string& text) override { errors.push_back(text); }

    std::vector<std::string> messages;
    std::vector<std::string> errors;

private:
    std::optional<std::string> file_;
    PortChoice port_;
    int32_t delay_;
};

} // namespace korvex
