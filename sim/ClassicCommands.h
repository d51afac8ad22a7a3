// SPDX-License-Identifier: GPL-3.0-or-later
// The commands the rest of the classic mid-range decodes, each family from its
// own programming document, written independently of the programmer's codes
// (see IcspCommands.h for the actions). None of these documents was at hand:
// the codes, their names and who times each Begin command are the readings of
// a public programmer tool that cites each command's page, checked against
// two other tools' tables.
//   PIC12F629/675, 16F630/676  DS41191 page 4
//   PIC12F683, 16F6XX          DS41204 page 14
//   PIC12F609/615, 16F610/616  DS41284 page 8 (no data memory commands; the
//                              tool lists no internally timed Begin)
//   PIC16F785                  DS41237 page 8
//   PIC16F91X/946              DS41244 page 12
//   PIC16F72X                  DS41332 page 13 (no data memory commands)
//   PIC16F7X                   DS30324 page 4 (Begin Programming timed by the
//                              programmer, End Programming 001110)
//   PIC16F716                  DS40245 page 5
//   PIC16F627/628              DS30034 page 4 (the PIC16F84A's set)
// Row Erase Program Memory and the PIC16F72X's Reset Address are left out:
// nothing here uses them, and a chip that gets one ignores it.
#pragma once

#include "IcspCommands.h"

namespace korvex::sim {

namespace classic {

inline constexpr IcspCommand kLoadConfiguration{0b000000, "Load Configuration",
                                                Action::LoadConfiguration};
inline constexpr IcspCommand kLoadProgram{0b000010, "Load Data for Program Memory",
                                          Action::LoadProgram};
inline constexpr IcspCommand kLoadData{0b000011, "Load Data for Data Memory", Action::LoadData};
inline constexpr IcspCommand kReadProgram{0b000100, "Read Data from Program Memory",
                                          Action::ReadProgram};
inline constexpr IcspCommand kReadData{0b000101, "Read Data from Data Memory", Action::ReadData};
inline constexpr IcspCommand kIncrement{0b000110, "Increment Address", Action::IncrementAddress};
inline constexpr IcspCommand kBulkEraseProgram{0b001001, "Bulk Erase Program Memory",
                                               Action::BulkEraseProgram};
inline constexpr IcspCommand kBulkEraseData{0b001011, "Bulk Erase Data Memory",
                                            Action::BulkEraseData};
// Begin Programming timed by the chip (001000) and by the programmer (011000),
// and End Programming (001010), of DS41191, DS41204, DS41237, DS41244, DS41332.
inline constexpr IcspCommand kBeginInternal{0b001000, "Begin Programming (internally timed)",
                                            Action::BeginProgramming};
inline constexpr IcspCommand kBeginExternal{0b011000, "Begin Programming (externally timed)",
                                            Action::BeginProgramming, Timing::Programmer};
inline constexpr IcspCommand kEndProgramming{0b001010, "End Programming", Action::EndProgramming};

} // namespace classic

namespace pic12f629 {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration, classic::kLoadProgram,      classic::kLoadData,
    classic::kReadProgram,       classic::kReadData,         classic::kIncrement,
    classic::kBeginInternal,     classic::kBulkEraseProgram, classic::kEndProgramming,
    classic::kBulkEraseData,     classic::kBeginExternal,
};
} // namespace pic12f629

// DS41204, DS41237 and DS41244 decode the same set as DS41191.
namespace pic12f6xx {
inline constexpr CommandTable kCommands = pic12f629::kCommands;
} // namespace pic12f6xx

namespace pic12f61x {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration, classic::kLoadProgram,      classic::kReadProgram,
    classic::kIncrement,         classic::kBulkEraseProgram, classic::kEndProgramming,
    classic::kBeginExternal,
};
} // namespace pic12f61x

namespace pic16f72x {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration, classic::kLoadProgram,   classic::kReadProgram,
    classic::kIncrement,         classic::kBeginInternal, classic::kBulkEraseProgram,
    classic::kEndProgramming,    classic::kBeginExternal,
};
} // namespace pic16f72x

namespace pic16f7x {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration,
    classic::kLoadProgram,
    classic::kReadProgram,
    classic::kIncrement,
    {0b001000, "Begin Programming", Action::BeginProgramming, Timing::Programmer},
    classic::kBulkEraseProgram,
    {0b001110, "End Programming", Action::EndProgramming},
};
} // namespace pic16f7x

namespace pic16f716 {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration,
    classic::kLoadProgram,
    classic::kReadProgram,
    classic::kIncrement,
    classic::kBulkEraseProgram,
    {0b001110, "End Programming", Action::EndProgramming},
    {0b011000, "Begin Programming", Action::BeginProgramming, Timing::Programmer},
};
} // namespace pic16f716

namespace pic16f62x {
inline constexpr IcspCommand kCommands[] = {
    classic::kLoadConfiguration,
    {0b000001, "Bulk Erase Setup1", Action::BulkEraseSetup1},
    classic::kLoadProgram,
    classic::kLoadData,
    classic::kReadProgram,
    classic::kReadData,
    classic::kIncrement,
    {0b000111, "Bulk Erase Setup2", Action::BulkEraseSetup2},
    {0b001000, "Begin Erase Programming Cycle", Action::BeginEraseProgramming},
    classic::kBulkEraseProgram,
    classic::kBulkEraseData,
    {0b011000, "Begin Programming Only Cycle", Action::BeginProgramming},
};
} // namespace pic16f62x

} // namespace korvex::sim
