// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a HEX file as 8-bit text. The text ends at the physical end of the file
// or at the first Ctrl-Z (1AH), which is not part of it.
#pragma once

#include <cstdio>
#include <string>

namespace korvex {

inline constexpr char kCtrlZ = 0x1A;

struct HexFileText {
    enum class Outcome { Read, Failed, TooLarge };
    Outcome outcome = Outcome::Failed;
    std::string text;      // when Read: every character before the end
    std::string errorText; // when Failed: what the error box says
};

// Reads at most `limit` characters; a longer text is TooLarge. Only regular
// files are read, so a FIFO or a device can neither block nor stream forever.
// `handle` holds the open file while it is read and is null again afterwards.
HexFileText ReadHexFile(const std::string& path, std::size_t limit, std::FILE*& handle);

// The error box's text for an operating-system error number.
std::string FileErrorText(int error);

} // namespace korvex
