// SPDX-License-Identifier: GPL-3.0-or-later
// A job's progress on the window's gauge, its notes kept for the report. The
// window runs a job to its end (its one thread has no event loop meanwhile),
// so nothing asks it to stop.
#pragma once

#include "JobView.h"
#include "ProgrammerView.h"

#include <string>
#include <vector>

namespace korvex::ui {

class GaugeJobView : public jobs::JobView {
public:
    explicit GaugeJobView(ProgrammerView& view) : view_(view) {}

    void Progress(std::string_view step, int32_t done, int32_t total) override;
    void Note(const std::string& text) override { notes_.push_back(text); }
    const std::vector<std::string>& Notes() const { return notes_; }

private:
    ProgrammerView& view_;
    std::vector<std::string> notes_;
};

} // namespace korvex::ui
