// SPDX-License-Identifier: GPL-3.0-or-later
// The Open command: choose a file, count its words, keep its text for Program.
#pragma once

#include "ProgrammerState.h"
#include "ProgrammerView.h"

#include <string_view>

namespace korvex {

inline constexpr const char* kFileTooLargeMessage = "File too large ! (more than 50001 characters)";

// The words a Program run of `text` writes when every word verifies: the run's
// own walk through the records, up to the first end-of-file record or record
// that is not one, counting the words of data records that go to program
// memory, the ID locations and configuration word (2000H-2007H) or the data
// EEPROM (2100H-21FFH). Checksums are not tested: the walk goes on as the run
// does after a good one.
int32_t CountWords(std::string_view text);

// Puts `text` (at most kHexTextSize characters) into the state as a loaded file:
// the text, its length and its word count.
void LoadText(ProgrammerState& state, std::string_view text);

// Reads the whole file first: the caption, the count, the text and the Program
// controls change only when it has been read completely, so Program never sees a
// mix of two files. Returns whether a file was loaded.
bool OpenHexFile(ProgrammerState& state, ProgrammerView& view);

} // namespace korvex
