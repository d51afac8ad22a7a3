// SPDX-License-Identifier: GPL-3.0-or-later
// A progress line on a terminal, redrawn in place at most 20 times a second:
//   Programming [########------------]  41%  3361/8197 words  9.9 s left
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace korvex::cli {

class ProgressBar {
public:
    // Draws nothing unless `enabled` (a terminal, and not --quiet).
    ProgressBar(std::FILE* out, bool enabled, std::string label, std::string unit);
    ~ProgressBar() { Finish(); }
    ProgressBar(const ProgressBar&) = delete;
    ProgressBar& operator=(const ProgressBar&) = delete;

    void Update(int32_t done, int32_t total);
    // Draws the latest state and ends the line, if anything was drawn.
    void Finish();

    static std::string Line(const std::string& label, const std::string& unit, int32_t done,
                            int32_t total, double secondsLeft);

private:
    void Draw();

    std::FILE* out_;
    bool enabled_;
    std::string label_;
    std::string unit_;
    int32_t done_ = 0;
    int32_t total_ = 0;
    bool drawn_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDraw_{};
};

} // namespace korvex::cli
