// SPDX-License-Identifier: GPL-3.0-or-later
// A file's whole content, as bytes in a string (empty when it cannot be read).
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace korvex::testing {

inline std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace korvex::testing
