// SPDX-License-Identifier: GPL-3.0-or-later
// A file's whole text, or nothing where it cannot be read: what a test
// compares with what a program wrote.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace korvex::testing {

inline std::string FileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace korvex::testing
