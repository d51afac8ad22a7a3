// SPDX-License-Identifier: GPL-3.0-or-later
// The adapter files of data/adapters/, built into the program (the build
// writes their texts into BuiltInAdapterFiles.cpp).
#pragma once

#include <span>

namespace korvex {

struct BuiltInAdapterFile {
    const char* name; // the file's name without .conf
    const char* text;
};

std::span<const BuiltInAdapterFile> BuiltInAdapterFiles();

} // namespace korvex
