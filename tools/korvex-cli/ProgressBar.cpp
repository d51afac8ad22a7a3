// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgressBar.h"

#include <algorithm>
#include <utility>

namespace korvex::cli {

namespace {
constexpr int kBarWidth = 20;
constexpr auto kShortestRedraw = std::chrono::milliseconds(50);
} // namespace

ProgressBar::ProgressBar(std::FILE* out, bool enabled, std::string label, std::string unit)
    : out_(out), enabled_(enabled), label_(std::move(label)), unit_(std::move(unit)),
      start_(std::chrono::steady_clock::now()) {}

std::string ProgressBar::Line(const std::string& label, const std::string& unit, int32_t done,
                              int32_t total, double secondsLeft) {
    const int32_t shown = std::clamp(done, 0, std::max(total, 0));
    const int percent = total > 0 ? static_cast<int>(int64_t{shown} * 100 / total) : 100;
    const int filled = total > 0 ? static_cast<int>(int64_t{shown} * kBarWidth / total) : kBarWidth;
    std::string line = label + " [" + std::string(static_cast<std::size_t>(filled), '#') +
                       std::string(static_cast<std::size_t>(kBarWidth - filled), '-') + "]";
    char tail[96];
    if (secondsLeft >= 0) {
        std::snprintf(tail, sizeof tail, " %3d%%  %d/%d %s  %.1f s left", percent, shown, total,
                      unit.c_str(), secondsLeft);
    } else {
        std::snprintf(tail, sizeof tail, " %3d%%  %d/%d %s", percent, shown, total, unit.c_str());
    }
    return line + tail;
}

void ProgressBar::Update(int32_t done, int32_t total) {
    done_ = done;
    total_ = total;
    const auto now = std::chrono::steady_clock::now();
    if (enabled_ && (!drawn_ || now - lastDraw_ >= kShortestRedraw)) {
        lastDraw_ = now;
        Draw();
    }
}

void ProgressBar::Draw() {
    const double elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    const double left = done_ > 0 && total_ >= done_ ? elapsed * (total_ - done_) / done_ : -1.0;
    // \r and the clearing of the rest of the line redraw it in place.
    std::fprintf(out_, "\r%s\033[K", Line(label_, unit_, done_, total_, left).c_str());
    std::fflush(out_);
    drawn_ = true;
}

void ProgressBar::Finish() {
    if (enabled_ && drawn_) {
        Draw();
        std::fputc('\n', out_);
        std::fflush(out_);
        enabled_ = false;
    }
}

} // namespace korvex::cli
