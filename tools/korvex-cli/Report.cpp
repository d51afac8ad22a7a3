// SPDX-License-Identifier: GPL-3.0-or-later
#include "Report.h"

#include "ConsoleView.h"

#include <cstdio>

namespace korvex::cli {

namespace {

// The length of the valid UTF-8 sequence at `at`, or 0.
std::size_t Utf8Length(const std::string& s, std::size_t at) {
    const auto c = static_cast<unsigned char>(s[at]);
    std::size_t length = c < 0x80         ? 1
                         : (c >> 5) == 6  ? 2
                         : (c >> 4) == 14 ? 3
                         : (c >> 3) == 30 ? 4
                                          : 0;
    if (length == 0 || at + length > s.size() || (length == 2 && c < 0xC2) || (c > 0xF4)) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(s[at + i]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    const auto c1 = static_cast<unsigned char>(s[at + 1 < s.size() ? at + 1 : at]);
    if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F) || (c == 0xF0 && c1 < 0x90) ||
        (c == 0xF4 && c1 > 0x8F)) {
        return 0; // overlong, a surrogate, or beyond U+10FFFF
    }
    return length;
}

} // namespace

std::string Utf8Text(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (const std::size_t n = Utf8Length(text, i)) {
            out.append(text, i, n);
            i += n;
        } else {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", static_cast<unsigned char>(text[i]));
            out += escape;
            ++i;
        }
    }
    return out;
}

Report::Report(bool json, bool quiet) : json_(json), quiet_(quiet) {}

void Report::End(jobs::Outcome outcome, std::string message, int32_t words,
                 std::optional<uint16_t> failing) {
    outcome_ = outcome;
    exit_ = jobs::ExitStatusOf(outcome);
    message_ = std::move(message);
    words_ = words;
    failing_ = failing;
}

int Report::Emit(double seconds) {
    if (json_) {
        nlohmann::json report = {
            {"command", Utf8Text(command_)},
            {"port", Utf8Text(port_)},
            {"delay", delay_ ? nlohmann::json(*delay_) : nlohmann::json(nullptr)},
            {"outcome", jobs::OutcomeName(outcome_)},
            {"exit_status", exit_},
            {"words", words_},
            {"message", Utf8Text(message_)},
            {"first_failing_address", nullptr},
            {"seconds", seconds},
        };
        if (failing_) {
            char address[8];
            std::snprintf(address, sizeof address, "%04XH", static_cast<unsigned>(*failing_));
            report["first_failing_address"] = address;
        }
        if (!also_.empty()) {
            nlohmann::json more = nlohmann::json::array();
            for (const std::string& line : also_) {
                more.push_back(Utf8Text(line));
            }
            report["advice"] = more;
        }
        report.update(details_);
        const std::string text =
            report.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
        std::printf("%s\n", text.c_str());
    } else {
        for (const std::string& line : out_) {
            std::printf("%s\n", line.c_str());
        }
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        Say("cannot write to standard output");
        return exit_ == kExitSuccess ? kExitUsage : exit_;
    }
    if (!message_.empty() && (exit_ != 0 || !quiet_)) {
        Say(message_);
    }
    for (const std::string& line : also_) {
        Say(line);
    }
    return exit_;
}

} // namespace korvex::cli
