// SPDX-License-Identifier: GPL-3.0-or-later
// The In-Circuit Serial Programming commands as the chip decodes them: the
// 6-bit code (sent LSB first), the name its programming document gives it, and
// what it does. Written from Microchip's documents independently of the
// programmer's own codes, so that a wrong code on either side shows as a
// failure.
//
// The PIC16F87X, from DS39025F (the PIC16F87X's EEPROM memory programming
// document): the loads, reads and Increment Address of Section 2.4; Begin
// Erase/Programming Cycle (001000) and Begin Programming Only Cycle (011000);
// Bulk Erase Setup1 (000001) and Bulk Erase Setup2 (000111), the names
// Section 2.5.1 gives them in its erase procedures.
//
// Bulk Erase Program Memory (001001) and Bulk Erase Data Memory (001011):
// DS39025F Section 2.5.1 erases an unprotected chip with them, each after its
// load and with Begin Erase/Programming; its command table could not be
// checked, so they act as DS39589C defines them for the PIC16F87XA (armed for
// the next Begin command). The window's erase ends with 001001 and Begin
// Programming Only, after the chip's program memory is already blank.
//
// The PIC16F87XA, from DS39589C (the PIC16F87XA's flash memory programming
// document), Section 2.4.2: the same loads, reads and Increment Address,
// no Bulk Erase Setup commands, and End Programming (010111) and Chip Erase
// (011111) of its own.
//
// The other families, each from its own programming document; the copies of
// these at hand did not show the command tables, so their codes were checked
// against public programmer tools' readings of them (and their names are as
// those give them):
//   PIC16F84A       DS30262: the loads, reads and Increment Address; Begin
//                   Erase Programming Cycle (001000) and Begin Programming Only
//                   Cycle (011000), both timed by the chip; Bulk Erase Program
//                   Memory (001001) and Bulk Erase Data Memory (001011), armed
//                   for the next Begin command; 000001 and 000111, the two steps
//                   of its code-protect disable procedure, named as the
//                   PIC16F87X's Bulk Erase Setup1 and Setup2.
//   PIC16F62XA      DS41196: the loads, reads and Increment Address; Begin
//                   Programming (001000), timed by the chip, no erase; Bulk
//                   Erase Program Memory (001001) and Bulk Erase Data Memory
//                   (001011), which erase at once. No 011000.
//   PIC16F87/88     DS39607, and the PIC16F818/819 (DS39603) with the same set:
//                   Begin Erase Programming Cycle (001000) and Begin Programming
//                   Only Cycle (011000), both timed by the programmer and ended
//                   by End Programming (010111); the two bulk erases, armed for
//                   the next Begin command; Chip Erase (011111).
//   PIC16F88X       DS41287: Begin Programming (001000) timed by the chip and
//                   Begin Programming (011000) timed by the programmer, both
//                   without an erase; End Programming (001010); the two bulk
//                   erases and Row Erase Program Memory (010001), which erase at
//                   once.
#pragma once

#include <cstdint>
#include <span>

namespace korvex::sim {

// What a command does, whatever its code on a family.
enum class Action : uint8_t {
    LoadConfiguration,     // the counter to 2000H, then a word into a latch
    LoadProgram,           // Load Data for Program Memory
    LoadData,              // Load Data for Data Memory (the byte in bits 0-7)
    ReadProgram,           // Read Data from Program Memory
    ReadData,              // Read Data from Data Memory
    IncrementAddress,      //
    BeginEraseProgramming, // erase the cells, then write them; timed by the chip
    BeginProgramming,      // write without erasing; timed by the chip or until End Programming
    EndProgramming,        // ends an externally timed cycle
    BulkEraseProgram,      // erases program memory at the next Begin command
    BulkEraseData,         // erases the data EEPROM at the next Begin command
    ChipErase,             // every memory
    BulkEraseSetup1,       // the PIC16F87X's erase procedure
    BulkEraseSetup2,
    RowEraseProgram, // the row of program memory the counter is in
    ResetAddress,    // the counter to 0, from either space (the enhanced mid-range)
};

// Who ends a Begin command's cycle: the chip, after its time, or the programmer,
// with End Programming.
enum class Timing : uint8_t { Chip, Programmer };

enum class Frame : uint8_t { None, ToChip, FromChip };

// The 16-clock data frame that follows a command: a word to the chip after a
// load, a word from it after a read.
constexpr Frame FrameOf(Action action) {
    switch (action) {
    case Action::LoadConfiguration:
    case Action::LoadProgram:
    case Action::LoadData:
        return Frame::ToChip;
    case Action::ReadProgram:
    case Action::ReadData:
        return Frame::FromChip;
    default:
        return Frame::None;
    }
}

struct IcspCommand {
    uint8_t code;
    const char* name;
    Action action;
    Timing timing = Timing::Chip; // of a Begin command
};

using CommandTable = std::span<const IcspCommand>;

// The command with `code`, or null when the table has none.
const IcspCommand* FindCommand(CommandTable table, uint8_t code);

namespace pic16f87x {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000001, "Bulk Erase Setup1", Action::BulkEraseSetup1},
    {0b000010, "Load Data for Program Memory", Action::LoadProgram},
    {0b000011, "Load Data for Data Memory", Action::LoadData},
    {0b000100, "Read Data from Program Memory", Action::ReadProgram},
    {0b000101, "Read Data from Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b000111, "Bulk Erase Setup2", Action::BulkEraseSetup2},
    {0b001000, "Begin Erase/Programming Cycle", Action::BeginEraseProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b011000, "Begin Programming Only Cycle", Action::BeginProgramming},
};

} // namespace pic16f87x

namespace pic16f87xa {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data for Program Memory", Action::LoadProgram},
    {0b000011, "Load Data for Data Memory", Action::LoadData},
    {0b000100, "Read Data from Program Memory", Action::ReadProgram},
    {0b000101, "Read Data from Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Erase/Program Cycle", Action::BeginEraseProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b010111, "End Programming", Action::EndProgramming},
    {0b011000, "Begin Programming", Action::BeginProgramming, Timing::Programmer},
    {0b011111, "Chip Erase", Action::ChipErase},
};

} // namespace pic16f87xa

namespace pic16f84a {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000001, "Bulk Erase Setup1", Action::BulkEraseSetup1},
    {0b000010, "Load Data for Program Memory", Action::LoadProgram},
    {0b000011, "Load Data for Data Memory", Action::LoadData},
    {0b000100, "Read Data from Program Memory", Action::ReadProgram},
    {0b000101, "Read Data from Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b000111, "Bulk Erase Setup2", Action::BulkEraseSetup2},
    {0b001000, "Begin Erase Programming Cycle", Action::BeginEraseProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b011000, "Begin Programming Only Cycle", Action::BeginProgramming},
};

} // namespace pic16f84a

namespace pic16f62xa {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data for Program Memory", Action::LoadProgram},
    {0b000011, "Load Data for Data Memory", Action::LoadData},
    {0b000100, "Read Data from Program Memory", Action::ReadProgram},
    {0b000101, "Read Data from Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Programming", Action::BeginProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
};

} // namespace pic16f62xa

// The PIC16F87/88's set, which the PIC16F818/819 share.
namespace pic16f87_88 {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data for Program Memory", Action::LoadProgram},
    {0b000011, "Load Data for Data Memory", Action::LoadData},
    {0b000100, "Read Data from Program Memory", Action::ReadProgram},
    {0b000101, "Read Data from Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Erase Programming Cycle", Action::BeginEraseProgramming, Timing::Programmer},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b010111, "End Programming", Action::EndProgramming},
    {0b011000, "Begin Programming Only Cycle", Action::BeginProgramming, Timing::Programmer},
    {0b011111, "Chip Erase", Action::ChipErase},
};

} // namespace pic16f87_88

namespace pic16f88x {

inline constexpr IcspCommand kCommands[] = {
    {0b000000, "Load Configuration", Action::LoadConfiguration},
    {0b000010, "Load Data For Program Memory", Action::LoadProgram},
    {0b000011, "Load Data For Data Memory", Action::LoadData},
    {0b000100, "Read Data From Program Memory", Action::ReadProgram},
    {0b000101, "Read Data From Data Memory", Action::ReadData},
    {0b000110, "Increment Address", Action::IncrementAddress},
    {0b001000, "Begin Programming (internally timed)", Action::BeginProgramming},
    {0b001001, "Bulk Erase Program Memory", Action::BulkEraseProgram},
    {0b001010, "End Programming", Action::EndProgramming},
    {0b001011, "Bulk Erase Data Memory", Action::BulkEraseData},
    {0b010001, "Row Erase Program Memory", Action::RowEraseProgram},
    {0b011000, "Begin Programming (externally timed)", Action::BeginProgramming,
     Timing::Programmer},
};

} // namespace pic16f88x

} // namespace korvex::sim
