// The Open command: choose a file, count its words, keep its text for Program.
#pragma once

#include "ProgrammerState.h"
#include "ProgrammerView.h"

#include <string_view>

namespace korvex {

inline constexpr const char* kFileTooLargeMessage = "File too large ! (more than 50001 characters)";

// The words the run will write: words of data records (type 00) before the first
// end-of-file record (byte count 0 or 1) whose word address is below 2008H
// (program memory, ID locations, configuration word) or from 2100H to 21FFH
// (data EEPROM bytes).
int32_t CountWords(std::string_view text);

// Reads the whole file first: the caption, the count, the text and the Program
// controls change only when it has been read completely, so Program never sees a
// mix of two files. Returns whether a file was loaded.
bool OpenHexFile(ProgrammerState& state, ProgrammerView& view);

} // namespace korvex
