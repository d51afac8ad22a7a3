// SPDX-License-Identifier: GPL-3.0-or-later
// The ICSP command codes of the classic mid-range (6-bit commands), each
// written once: every classic family's description (core/families) and the
// window's design wing (design/DeviceOperations.h) name their commands from
// here. The simulated chips keep their own table, written from the documents.
//
// The codes every classic document gives alike, from Microchip DS39025
// (PIC16F87X) sections 2.4 and 2.5 and DS39589 (PIC16F87XA) section 2.2, and
// the same in each family's own document (the family's file says which, and
// which of them were public readings): DS30262, DS30034, DS41196, DS41287,
// DS39607, DS39603, DS41191, DS41204, DS41237, DS41244, DS41332, DS30324,
// DS40245 and DS41284. Load Configuration 000000, Load Data for Program
// Memory 000010, Load Data for Data Memory 000011, Read Data from Program
// Memory 000100, Read Data from Data Memory 000101, Increment Address 000110,
// Bulk Erase Program Memory 001001, Bulk Erase Data Memory 001011; those of
// data memory on the parts with a data EEPROM only.
//
// The Begin commands. 001000 is Begin Erase/Programming Cycle in DS39025,
// DS39589, DS30262, DS30034, DS39607 and DS39603 (a cycle timed by the chip
// that erases the cell first, or, after a bulk erase command, the bulk erase
// itself), and Begin Programming in DS41196, DS41287, DS41191, DS41204,
// DS41237, DS41244, DS41332 and DS30324: one code. 011000 is Begin
// Programming Only Cycle in DS39025, DS39589, DS30034, DS39607 and DS39603,
// and Begin Programming (timed by the programmer) in DS40245 and DS41284.
//
// What only some documents have: the code-protect disable steps 000001 and
// 000111 (DS39025 section 2.5.1 names them Bulk Erase Setup1 and Setup2;
// DS30262 and DS30034 use them alike); Chip Erase 011111 (DS39589, DS39607,
// DS39603). End Programming, which ends a cycle the programmer times, has a
// code of its document's own: 010111 in DS39589, DS39607 and DS39603, 001110
// in DS30324 and DS40245, 001010 in DS41284.
#pragma once

#include <cstdint>

namespace korvex::classic {

inline constexpr uint8_t kLoadConfiguration = 0x00;
inline constexpr uint8_t kBulkEraseSetup1 = 0x01;
inline constexpr uint8_t kLoadProgram = 0x02;
inline constexpr uint8_t kLoadData = 0x03;
inline constexpr uint8_t kReadProgram = 0x04;
inline constexpr uint8_t kReadData = 0x05;
inline constexpr uint8_t kIncrementAddress = 0x06;
inline constexpr uint8_t kBulkEraseSetup2 = 0x07;
inline constexpr uint8_t kBeginEraseProgramming = 0x08;
inline constexpr uint8_t kBeginProgramming = kBeginEraseProgramming; // the later documents' name
inline constexpr uint8_t kBulkEraseProgram = 0x09;
inline constexpr uint8_t kBulkEraseData = 0x0B;
inline constexpr uint8_t kBeginProgrammingOnly = 0x18;
inline constexpr uint8_t kChipErase = 0x1F;

// End Programming, by the documents that give it.
inline constexpr uint8_t kEndProgramming = 0x17;       // DS39589, DS39607, DS39603
inline constexpr uint8_t kEndProgramming001110 = 0x0E; // DS30324, DS40245
inline constexpr uint8_t kEndProgramming001010 = 0x0A; // DS41284

} // namespace korvex::classic
