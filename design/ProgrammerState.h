// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of the programmer: settings, the loaded HEX text, the address
// counters, the shadow of the adapter's output lines and the run flags.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

namespace korvex {

inline constexpr int32_t kHexTextSize = 50001;

// Field order and widths are part of the design: keep them as they are.
struct ProgrammerState {
    int32_t PortNumber;                     // LPT number shown to the user: 1 or 2
    int32_t ReadPos;                        // index into HexText of the character being examined
    int32_t HexLength;                      // characters loaded from the file, minus one
    int32_t Delay;                          // bit-timing factor, 0..100
    int32_t TotalWords;                     // data words counted in the loaded file
    uint16_t PortBase;                      // I/O address of the data register
    uint16_t TargetAddress;                 // word address the target counter is to reach
    uint16_t CurrentAddress;                // our image of the target's address counter
    uint16_t AddressGap;                    // Increment Address commands sent by the last advance
    uint16_t WordsDone;                     // words sent in the current run (drives the gauge)
    uint8_t RunBit;                         // shadow of data bit 1: 0 or 2
    uint8_t ProgBit;                        // shadow of data bit 3: 0 or 8
    uint8_t ClockBit;                       // shadow of data bit 0 during a command with data
    uint8_t RecordSum;                      // running checksum of the record being programmed
    std::FILE* HexFile;                     // open only while a file is being loaded
    char CurrentChar;                       // the character at ReadPos
    bool StopFlag;                          // ends the programming run
    bool ConfigMode;                        // the run has reached the configuration region
    std::array<char, kHexTextSize> HexText; // the loaded file as raw text
};

// Create it value-initialised (`ProgrammerState state{};`): every field, HexText
// included, starts at zero, as the process first has it.

} // namespace korvex
