// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConsoleView.h"

#include "Interrupts.h"

#include <cstdio>

namespace korvex::cli {

void Say(const std::string& text) {
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        std::fprintf(stderr, "korvex-cli: %s\n", line.c_str());
        if (end == std::string::npos) {
            break;
        }
        start = end + 1;
    }
}

ConsoleView::ConsoleView(bool progress, bool quiet, bool json, std::string prefix)
    : progress_(progress), quiet_(quiet), json_(json), prefix_(std::move(prefix)) {}

void ConsoleView::Progress(std::string_view step, int32_t done, int32_t total) {
    if (!progress_) {
        return;
    }
    if (step != step_ || !bar_) {
        Finish();
        step_ = step;
        bar_ = std::make_unique<ProgressBar>(stderr, true, step_,
                                             step_ == "Programming"         ? "words"
                                             : step_ == "Trying each Delay" ? "Delays"
                                                                            : "cells");
    }
    bar_->Update(done, total);
}

void ConsoleView::Note(const std::string& text) {
    notes_.push_back(text);
    if (!quiet_) {
        Finish();
        Say(prefix_ + "note: " + text);
    }
}

void ConsoleView::Tell(const std::string& text) {
    if (!quiet_ && !json_) {
        Finish();
        Say(prefix_ + text);
    }
}

bool ConsoleView::StopRequested() {
    return InterruptSignal() != 0;
}

void ConsoleView::Finish() {
    if (bar_) {
        bar_->Finish();
        bar_.reset();
    }
}

} // namespace korvex::cli
