// SPDX-License-Identifier: GPL-3.0-or-later
// A job's view on a terminal: a progress line per step on standard error
// (only on a terminal, and not with --quiet or --json), notes as messages
// (with --json too: they are warnings), and a stop asked for by Ctrl+C or SIGTERM.
#pragma once

#include "JobView.h"
#include "ProgressBar.h"

#include <memory>
#include <string>
#include <vector>

namespace korvex::cli {

class ConsoleView : public jobs::JobView {
public:
    // `prefix` goes before each message (one station's port, of several).
    ConsoleView(bool progress, bool quiet, bool json, std::string prefix = "");

    void Progress(std::string_view step, int32_t done, int32_t total) override;
    void Note(const std::string& text) override;
    bool StopRequested() override;

    // Something the user asked to know (not a warning), unless --quiet or --json.
    void Tell(const std::string& text);
    // Ends the progress line under way, so that messages start on a line of their own.
    void Finish();
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    bool progress_;
    bool quiet_;
    bool json_;
    std::string step_;
    std::unique_ptr<ProgressBar> bar_;
    std::vector<std::string> notes_;
    std::string prefix_;
};

// "korvex-cli: TEXT" on standard error, line by line.
void Say(const std::string& text);

} // namespace korvex::cli
