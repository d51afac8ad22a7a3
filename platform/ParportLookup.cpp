// SPDX-License-Identifier: GPL-3.0-or-later
#include "ParportLookup.h"

#include "Wiring.h"

#include <cctype>
#include <cstdlib>

namespace korvex::platform {

namespace {
std::optional<long> FirstNumber(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return std::nullopt;
    }
    return std::strtol(text.c_str() + i, nullptr, 10);
}
} // namespace

int FindParport(LinuxSystem& system, const std::string& procRoot, uint16_t base) {
    for (int n = 0; n < kParportsLooked; ++n) {
        const auto text =
            system.ReadTextFile(procRoot + "/parport" + std::to_string(n) + "/base-addr");
        if (!text) {
            continue;
        }
        const auto value = FirstNumber(*text);
        if (value && *value == base) {
            return n;
        }
    }
    if (base == wiring::kLpt1Base) {
        return 0;
    }
    if (base == wiring::kLpt2Base) {
        return 1;
    }
    return -1;
}

} // namespace korvex::platform
