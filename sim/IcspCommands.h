// SPDX-License-Identifier: GPL-3.0-or-later
// The In-Circuit Serial Programming commands as the chip decodes them: the
// 6-bit code (sent LSB first), its name, and whether a 16-clock data frame
// follows it to the chip or back from it. Written from Microchip DS39025, the
// PIC16F87X's EEPROM memory programming document, its command mapping and
// the code-protect disable sequence, independently of the programmer's own
// tables, so that a wrong code on either side shows as a failure.
#pragma once

#include <cstdint>
#include <span>

namespace korvex::sim {

enum class Frame : uint8_t { None, ToChip, FromChip };

struct IcspCommand {
    uint8_t code;
    const char* name;
    Frame frame;
};

using CommandTable = std::span<const IcspCommand>;

// The command with `code`, or null when the table has none.
const IcspCommand* FindCommand(CommandTable table, uint8_t code);

namespace pic16f87x {

inline constexpr uint8_t kLoadConfiguration = 0b000000;
inline constexpr uint8_t kChipEraseStep1 = 0b000001; // code-protect disable sequence
inline constexpr uint8_t kLoadDataProgram = 0b000010;
inline constexpr uint8_t kLoadDataData = 0b000011;
inline constexpr uint8_t kReadDataProgram = 0b000100;
inline constexpr uint8_t kReadDataData = 0b000101;
inline constexpr uint8_t kIncrementAddress = 0b000110;
inline constexpr uint8_t kChipEraseStep2 = 0b000111; // code-protect disable sequence
inline constexpr uint8_t kBeginEraseProgramming = 0b001000;
inline constexpr uint8_t kBulkEraseProgram = 0b001001;
inline constexpr uint8_t kBulkEraseData = 0b001011;
inline constexpr uint8_t kBeginProgrammingOnly = 0b011000;

inline constexpr IcspCommand kCommands[] = {
    {kLoadConfiguration, "Load Configuration", Frame::ToChip},
    {kChipEraseStep1, "Chip erase step 1", Frame::None},
    {kLoadDataProgram, "Load Data for Program Memory", Frame::ToChip},
    {kLoadDataData, "Load Data for Data Memory", Frame::ToChip},
    {kReadDataProgram, "Read Data from Program Memory", Frame::FromChip},
    {kReadDataData, "Read Data from Data Memory", Frame::FromChip},
    {kIncrementAddress, "Increment Address", Frame::None},
    {kChipEraseStep2, "Chip erase step 2", Frame::None},
    {kBeginEraseProgramming, "Begin Erase/Programming Cycle", Frame::None},
    {kBulkEraseProgram, "Bulk Erase Program Memory", Frame::None},
    {kBulkEraseData, "Bulk Erase Data Memory", Frame::None},
    {kBeginProgrammingOnly, "Begin Programming Only Cycle", Frame::None},
};

} // namespace pic16f87x

// The PIC16F87XA's, from Microchip DS39589, the PIC16F87XA's flash memory
// programming document, its command mapping: the same loads, reads and
// Increment Address as the PIC16F87X, no code-protect disable steps, and three
// of its own.
namespace pic16f87xa {

inline constexpr uint8_t kLoadConfiguration = 0b000000;
inline constexpr uint8_t kLoadDataProgram = 0b000010;
inline constexpr uint8_t kLoadDataData = 0b000011;
inline constexpr uint8_t kReadDataProgram = 0b000100;
inline constexpr uint8_t kReadDataData = 0b000101;
inline constexpr uint8_t kIncrementAddress = 0b000110;
inline constexpr uint8_t kBeginEraseProgramming = 0b001000; // internally timed
inline constexpr uint8_t kBulkEraseProgram = 0b001001;
inline constexpr uint8_t kBulkEraseData = 0b001011;
inline constexpr uint8_t kEndProgramming = 0b010111;
inline constexpr uint8_t kBeginProgrammingOnly = 0b011000; // externally timed
inline constexpr uint8_t kChipErase = 0b011111;

inline constexpr IcspCommand kCommands[] = {
    {kLoadConfiguration, "Load Configuration", Frame::ToChip},
    {kLoadDataProgram, "Load Data for Program Memory", Frame::ToChip},
    {kLoadDataData, "Load Data for Data Memory", Frame::ToChip},
    {kReadDataProgram, "Read Data from Program Memory", Frame::FromChip},
    {kReadDataData, "Read Data from Data Memory", Frame::FromChip},
    {kIncrementAddress, "Increment Address", Frame::None},
    {kBeginEraseProgramming, "Begin Erase/Program Cycle", Frame::None},
    {kBulkEraseProgram, "Bulk Erase Program Memory", Frame::None},
    {kBulkEraseData, "Bulk Erase Data Memory", Frame::None},
    {kEndProgramming, "End Programming", Frame::None},
    {kBeginProgrammingOnly, "Begin Programming", Frame::None},
    {kChipErase, "Chip Erase", Frame::None},
};

} // namespace pic16f87xa

} // namespace korvex::sim
