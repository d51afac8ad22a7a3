// SPDX-License-Identifier: GPL-3.0-or-later
// Each device the simulated chip can be, as Microchip's documents describe it:
// its device ID, memory sizes, write latches, commands, code protection and the
// time each programming or erase cycle needs. Written from the documents,
// independently of the programmer's own device table; a test compares the two,
// so that a wrong number on either side shows as a failure.
//
// A sheet is a row: the device's name, ID and sizes, and its family, which holds
// what the devices of a family share. A family is added as data (a ChipFamily
// and its rows) and, where its commands act otherwise than SimulatedChip's
// common rules, a rule in a file of its own (FamilyRule, as Pic16F87xRule.cpp).
//
// Sources, each fact below naming the one it comes from:
//   DS39025F  the PIC16F87X's EEPROM memory programming document
//   DS30292   PIC16F87X data sheet
//   DS39589C  the PIC16F87XA's flash memory programming document
//   DS39582B  PIC16F87XA data sheet
#pragma once

#include "IcspCommands.h"
#include "Pic16F87xRule.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace korvex::sim {

// Where a family's commands act otherwise than SimulatedChip's common rules: it
// is given each command without a data frame before the chip acts on it, and
// returns true when it took the command.
using FamilyRule = bool (*)(SimulatedChip& chip, Action action);

// Nanoseconds of the chip's clock (SimClock).
constexpr uint64_t Milliseconds(uint64_t ms) {
    return ms * 1'000'000;
}

// The shortest time each cycle needs. A cycle ended sooner (by the next command's
// first clock edge, by End Programming when it is externally timed, or by
// leaving programming mode) leaves its cells unwritten or half written.
struct CycleTimes {
    uint64_t programming;      // Begin Programming (Only): written without an erase
    uint64_t eraseProgramming; // Begin Erase/Programming of a program or configuration word
    uint64_t eepromWrite;      // a data EEPROM byte, by either Begin command
    uint64_t bulkErase;        // Bulk Erase Program or Data Memory, from the Begin command after it
    uint64_t chipErase;        // Chip Erase, or the PIC16F87X's Bulk Erase Setup procedure
};

// Which program words the configuration word's CP bits protect.
enum class CpField : uint8_t {
    Single, // one bit: clear protects all of program memory
    Ranges, // two bits: 00 all, 01 the upper half, 10 the upper 256 words, 11 none
};

struct CodeProtection {
    uint16_t cpBits; // every CP bit of the word; cleared together they protect everything
    uint8_t cpShift; // the lowest bit of the field the chip reads
    CpField field;
    uint16_t cpdBit; // cleared: the data EEPROM reads 00H
};

// What the devices of one family share.
struct ChipFamily {
    uint16_t revisionMask; // the revision bits of the device ID word
    uint16_t latches;      // program-memory write latches: the words one cycle writes
    CommandTable commands;
    bool externallyTimed; // Begin Programming lasts until End Programming
    CycleTimes times;
    CodeProtection protection;
    FamilyRule rule; // null: the common rules only
};

struct ChipSheet {
    const char* name;
    uint16_t deviceId; // the device ID word at 2006H with the revision bits clear
    uint16_t programWords;
    uint16_t eepromBytes;
    const ChipFamily* family;
};

// The PIC16F87X (PIC16F873, 874, 876, 877):
//   device IDs 0960H, 0920H, 09E0H, 09A0H with five revision bits: DS39025F, its
//     device ID table;
//   program words 4096, 4096, 8192, 8192: DS30292, Table 1-1; data EEPROM bytes
//     128, 128, 256, 256: DS39025F Section 2.2;
//   one latch: each Begin command writes the one word last loaded (DS39025F
//     Section 2.4.2);
//   Begin Programming Only is timed by the chip (DS39025F Section 2.4.2);
//   CP1:CP0 in bits 5:4, repeated in bits 13:12, and CPD in bit 8: DS30292, the
//     configuration word.
// Its times, DS39025F Table 6-1 (page 18) unless named otherwise:
//   programming: tprog, which the table gives as 2 ms and at most 4 ms. The
//     window's run waits 2 ms after Begin Programming Only, so the chip needs
//     2 ms, not the longest time;
//   erase/programming: tera + tprog, at most 4 + 4 ms;
//   data EEPROM: D122 TDEW of DS30292, 8 ms at the most (4 ms typical);
//   bulk erase: tera, at most 4 ms;
//   chip erase: 8 ms, the wait of the erase procedures (DS39025F Section 2.5.1
//     step 5, Section 2.5.2 step 6).
inline constexpr ChipFamily kPic16F87x{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic16f87x::kCommands,
    .externallyTimed = false,
    .times = {.programming = Milliseconds(2),
              .eraseProgramming = Milliseconds(8),
              .eepromWrite = Milliseconds(8),
              .bulkErase = Milliseconds(4),
              .chipErase = Milliseconds(8)},
    .protection = {.cpBits = 0x3030, .cpShift = 4, .field = CpField::Ranges, .cpdBit = 0x0100},
    .rule = Pic16F87xRule};

// The PIC16F87XA (PIC16F873A, 874A, 876A, 877A):
//   device IDs 0E40H, 0E60H, 0E00H, 0E20H with four revision bits: DS39589C, its
//     device ID table;
//   program words and data EEPROM bytes as the PIC16F87X's: DS39582B Table 1-1;
//   eight latches: program memory is written in blocks of eight words (DS39589C,
//     the program memory write);
//   Begin Programming is timed externally, until End Programming (DS39589C page 1
//     and Section 2.4.2);
//   CP in bit 13 and CPD in bit 8: DS39582B, the configuration word.
// Its times:
//   programming: 1 ms, the externally timed operation of DS39589C page 1;
//   erase/programming: D133 TPEW of DS39582B (page 177), 8 ms at the most
//     (DS39589C page 1 gives 4 ms an internally timed operation);
//   data EEPROM: D122 TDEW of DS39582B (page 177), 8 ms at the most;
//   bulk erase and chip erase: 8 ms, the flash erase/write cycle D133 at its
//     longest; DS39589C's own erase time was not at hand.
inline constexpr ChipFamily kPic16F87xa{
    .revisionMask = 0x000F,
    .latches = 8,
    .commands = pic16f87xa::kCommands,
    .externallyTimed = true,
    .times = {.programming = Milliseconds(1),
              .eraseProgramming = Milliseconds(8),
              .eepromWrite = Milliseconds(8),
              .bulkErase = Milliseconds(8),
              .chipErase = Milliseconds(8)},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0x0100},
    .rule = nullptr};

inline constexpr ChipSheet kSheets[] = {
    {"PIC16F873", 0x0960, 4096, 128, &kPic16F87x},
    {"PIC16F874", 0x0920, 4096, 128, &kPic16F87x},
    {"PIC16F876", 0x09E0, 8192, 256, &kPic16F87x},
    {"PIC16F877", 0x09A0, 8192, 256, &kPic16F87x},
    {"PIC16F873A", 0x0E40, 4096, 128, &kPic16F87xa},
    {"PIC16F874A", 0x0E60, 4096, 128, &kPic16F87xa},
    {"PIC16F876A", 0x0E00, 8192, 256, &kPic16F87xa},
    {"PIC16F877A", 0x0E20, 8192, 256, &kPic16F87xa},
};

// The sheet of the device with exactly this name ("PIC16F877"), or null.
const ChipSheet* FindSheet(std::string_view name);
// The PIC16F877, the chip of the window.
const ChipSheet& DefaultSheet();

} // namespace korvex::sim
