// SPDX-License-Identifier: GPL-3.0-or-later
// The cells a HEX text's data records give, read the way the programming run
// reads them: for verifying a chip against a file, and for loading a simulated
// chip's memories from one.
#pragma once

#include "ProgramCommand.h"

#include <cstdint>
#include <map>
#include <string_view>

namespace korvex {

struct FileCells {
    // Word address to word, as the run sends each word: program memory, the
    // configuration space 2000H-2007H, and data EEPROM bytes at 2100H + n in
    // the low byte. A later record's word stands over an earlier one's.
    std::map<uint16_t, uint16_t> words;
    // Completed when the walk reached an end-of-file record; otherwise how the
    // run would have stopped (NotIntelHex, ChecksumFailed, TextExhausted).
    RunOutcome ending = RunOutcome::TextExhausted;
};

// Stops at the first record that is not one or whose checksum does not match,
// keeping the words read before it.
FileCells CellsOfText(std::string_view text);

} // namespace korvex
