// SPDX-License-Identifier: GPL-3.0-or-later
// The window as the trace tool and the tests play it: every change the commands make to it is a
// trace line, message boxes are dismissed at once.
#pragma once

#include "ProgrammerView.h"
#include "WireRecorder.h"

#include <string>

namespace korvex {

// Backslash, CR and LF written as \\, \r and \n, so that each event stays one line.
std::string EscapeText(const std::string& text);

class TraceView : public ProgrammerView {
public:
    TraceView(TraceSink sink, std::string chosenFile, int32_t lpt, int32_t delay);

    std::optional<std::string> ChooseFile() override { return chosenFile_; }
    void SetCaption(const std::string& text) override { Emit("caption", text); }
    void SetWordCount(const std::string& text) override { Emit("edit1", text); }
    void EnableProgram() override { programEnabled = true; }
    PortChoice OptionsPort() override { return lpt_ == 2 ? PortChoice::Lpt2 : PortChoice::Lpt1; }
    int32_t OptionsDelay() override { return delay_; }
    void SetStatusPanel0(const std::string& text) override { Emit("status0", text); }
    void SetGauge(int32_t percent) override;
    void ShowMessage(const std::string& text) override { Emit("message", text); }
    void ShowError(const std::string& text) override { Emit("error", text); }

    bool programEnabled = false; // not a trace line: the trace format has none for it

private:
    void Emit(const char* kind, const std::string& text);

    TraceSink sink_;
    std::string chosenFile_;
    int32_t lpt_;
    int32_t delay_;
};

} // namespace korvex
