// SPDX-License-Identifier: GPL-3.0-or-later
#include "TraceView.h"

#include <algorithm>
#include <utility>

namespace korvex {

std::string EscapeText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\n') {
            out += "\\n";
        } else {
            out += c;
        }
    }
    return out;
}

TraceView::TraceView(TraceSink sink, std::string chosenFile, int32_t lpt, int32_t delay)
    : sink_(std::move(sink)), chosenFile_(std::move(chosenFile)), lpt_(lpt), delay_(delay) {}

void TraceView::SetGauge(int32_t percent) {
    sink_("gauge " + std::to_string(std::clamp(percent, 0, 100)));
}

void TraceView::Emit(const char* kind, const std::string& text) {
    sink_(std::string(kind) + " " + EscapeText(text));
}

} // namespace korvex
