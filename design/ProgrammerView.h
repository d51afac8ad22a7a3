// SPDX-License-Identifier: GPL-3.0-or-later
// What the Open and Program commands need from the window. The Qt window
// implements it; tests and the trace tool implement it without a screen.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvex {

enum class PortChoice { Lpt1, Lpt2, Neither };

class ProgrammerView {
public:
    virtual ~ProgrammerView() = default;

    // The open dialog: a full path, or nothing when the user cancels.
    virtual std::optional<std::string> ChooseFile() = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual void SetWordCount(const std::string& text) = 0; // Edit1
    virtual void EnableProgram() = 0;

    // The Options dialog's controls as they stand.
    virtual PortChoice OptionsPort() = 0;
    virtual int32_t OptionsDelay() = 0;

    virtual void SetStatusPanel0(const std::string& text) = 0;
    virtual void SetGauge(int32_t percent) = 0; // the gauge clamps to 0..100
    // A message box of our own; returns when the user has dismissed it.
    virtual void ShowMessage(const std::string& text) = 0;
    // The platform's error box (stop icon) for a failure that ends a command.
    virtual void ShowError(const std::string& text) = 0;
};

} // namespace korvex
