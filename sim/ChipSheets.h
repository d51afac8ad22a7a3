// SPDX-License-Identifier: GPL-3.0-or-later
// Each device the simulated chip can be, as Microchip's documents describe it:
// its device ID, memory sizes, write latches, commands, code protection and the
// time each programming or erase cycle needs, typical and at the longest.
// Written from the documents, independently of the programmer's own device
// table and of its waits; a test compares the table with the sheets, so that a
// wrong number on either side shows as a failure, and the waits are judged by
// the times here.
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
//   DS30262   the PIC16F8X's (PIC16F84A) EEPROM memory programming document;
//             DS35007 its data sheet
//   DS41196   the PIC16F627A/628A/648A's EEPROM memory programming document;
//             DS40044 its data sheet
//   DS39607   the PIC16F87/88's flash memory programming document; DS30487
//             its data sheet
//   DS39603   the PIC16F818/819's flash memory programming document; DS39598
//             its data sheet
//   DS41287   the PIC16F88X's memory programming document; DS41291 its data
//             sheet
// Of DS30262, DS41196, DS39607, DS39603 and DS41287 the copies at hand were
// incomplete or missing: where a fact below is marked "(checked)" it was not
// seen in the document but taken from public programmer tools' readings of it
// and gputils' headers, and is the best supported value, not a confirmed one.
#pragma once

#include "IcspCommands.h"
#include "IcspWire.h"
#include "Pic16F87xRule.h"

#include <array>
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
constexpr uint64_t Microseconds(uint64_t us) {
    return us * 1'000;
}

// The memories an erase takes, one bit each.
namespace memories {
inline constexpr uint8_t kProgram = 1;
inline constexpr uint8_t kIdLocations = 2;
inline constexpr uint8_t kDataEeprom = 4;
inline constexpr uint8_t kConfigurationWords = 8;
} // namespace memories

// The time a cycle needs, as its documents give it: a typical part needs the
// typical time, a worst-case part (the `slow` fault) the longest. Where a
// document gives one figure only, both are that figure.
struct CycleTime {
    uint64_t typical;
    uint64_t longest;
};
constexpr CycleTime OneFigure(uint64_t ns) {
    return {ns, ns};
}

// The time each cycle needs. A cycle ended sooner (by the next command's first
// clock edge, by End Programming when it is externally timed, or by leaving
// programming mode) leaves its cells unwritten or half written.
struct CycleTimes {
    CycleTime programming;      // Begin Programming (Only): written without an erase
    CycleTime eraseProgramming; // Begin Erase/Programming of a program or configuration word
    CycleTime eepromWrite;      // a data EEPROM byte, by either Begin command
    CycleTime bulkErase;        // Bulk Erase Program or Data Memory (at once, or from the Begin
                                // command after it), Row Erase Program Memory
    CycleTime chipErase;        // Chip Erase, or the code-protect disable procedure
    // Where Begin Programming is timed both ways (the PIC16F88X): the one timed by
    // the programmer; zero where `programming` serves for both.
    CycleTime programmingByProgrammer = {0, 0};
    // TDIS: after End Programming the next command waits this long (the
    // programming voltage discharging); one sent sooner leaves the cells the
    // cycle wrote half written. Zero where the family has no such wait.
    uint64_t discharge = 0;
    // Where they differ from `programming` and `bulkErase` (zero: the same):
    // a configuration word's write (longer on the PIC16F72X and the enhanced
    // mid-range), and Row Erase Program Memory.
    CycleTime configurationWord = {0, 0};
    CycleTime rowErase = {0, 0};
};

// When Bulk Erase Program Memory and Bulk Erase Data Memory erase.
enum class BulkErase : uint8_t {
    AtBegin, // the next Begin command erases instead of writing
    AtOnce,  // at once, timed by the chip
};

// Which program words the configuration word's CP bits protect.
enum class CpField : uint8_t {
    Single, // one bit: clear protects all of program memory
    Ranges, // two bits: 00 all, 01 the upper half, 10 the upper 256 words, 11 none
    // Two bits: 00 all, 01 from 0200H, 10 from 0400H (none on a smaller part), 11 none.
    FromFixed,
};

struct CodeProtection {
    uint16_t cpBits; // every CP bit of the word; cleared together they protect everything
    uint8_t cpShift; // the lowest bit of the field the chip reads
    CpField field;
    uint16_t cpdBit; // cleared: the data EEPROM reads 00H; 0 where there is no such bit
};

// What the devices of one family share.
struct ChipFamily {
    uint16_t revisionMask; // the revision bits of the device ID word
    uint16_t latches;      // program-memory write latches: the words one cycle writes
    CommandTable commands; // each Begin command says who times it
    CycleTimes times;
    CodeProtection protection;
    FamilyRule rule = nullptr; // null: the common rules only
    // The configuration space after the ID locations: configuration words from
    // 2007H, each with the bits it implements (the others read 1), then the
    // factory's calibration words, which no erase takes.
    uint8_t configWords = 1;
    std::array<uint16_t, 4> configBits = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
    uint8_t calibrationWords = 0;
    uint16_t calibration = 0x3FFF; // what a new chip's calibration words hold
    BulkErase bulkErase = BulkErase::AtBegin;
    // What Bulk Erase Program Memory takes with the counter in the configuration space.
    uint8_t bulkEraseInConfigSpace =
        memories::kProgram | memories::kIdLocations | memories::kConfigurationWords;
    uint16_t rowWords = 0; // the words Row Erase Program Memory takes; 0: no such command

    // The factory's calibration in cells the bulk erase takes, where the
    // family keeps one there: an OSCCAL RETLW in the last program word, and
    // bits of the configuration word; what a new chip holds in them.
    bool osccal = false;
    uint16_t bandgapBits = 0;
    uint16_t factoryOsccal = 0x3480;
    uint16_t factoryBandgap = 0x2000;
    // The enhanced mid-range's (its sheets are in EnhancedFamilies.cpp):
    // where Load Configuration puts the counter, and the words of that space
    // that can hold cells; the counter wraps within each space.
    uint16_t configBase = 0x2000;
    uint16_t configSpaceWords = 16;
    // Whether a write cycle reaches a calibration word (the factory's only,
    // where not).
    bool calibrationWritable = true;
    // The device ID word is all ID and the revision has its own word, at
    // configBase + 5, holding `revision`.
    bool revisionWord = false;
    uint16_t revision = 0;
    // The low-voltage key the chip takes with MCLR held low, while bit
    // `lvpBit` of configuration word `lvpWord` (from the first) is set; a
    // chip entered by the key keeps that bit set whatever is written.
    const WireKey* key = nullptr;
    uint8_t lvpWord = 0;
    uint16_t lvpBit = 0;
    // How long after entering programming mode the chip takes its first clock.
    uint64_t entryHold = 0;
    // The configuration words are written only by a cycle the chip times.
    bool configTimedByChipOnly = false;
};

// The device ID of a chip without a device ID word: it reads 3FFFH there.
inline constexpr uint16_t kNoDeviceIdWord = 0xFFFF;

// The rest of the classic mid-range, each from its own documents (ClassicSheets.cpp).
extern const ChipFamily kPic12F629;
extern const ChipFamily kPic12F6xx;
extern const ChipFamily kPic12F6xxTwoWords; // two calibration words, WUREN
extern const ChipFamily kPic12F61xOneLatch;
extern const ChipFamily kPic12F61xFourLatches;
extern const ChipFamily kPic16F785;
extern const ChipFamily kPic16F91xFourLatches;
extern const ChipFamily kPic16F91x;
extern const ChipFamily kPic16F72x;
extern const ChipFamily kPic16F7x;
extern const ChipFamily kPic16F716;
extern const ChipFamily kPic16F84;
extern const ChipFamily kPic16F62x;

// A device's sheet. Where its latches, erase row, calibration words or the
// bits its configuration words implement differ from its family's, it says so
// (0: the family's).
struct ChipSheet {
    const char* name;
    uint16_t deviceId; // the device ID word with the revision bits clear
    uint16_t programWords;
    uint16_t eepromBytes;
    const ChipFamily* family;
    uint16_t latches = 0;
    uint16_t rowWords = 0;
    uint8_t calibrationWords = 0;
    std::array<uint16_t, 4> configBits{};
};

// What the sheet says, or its family where the sheet does not.
inline uint16_t LatchesOf(const ChipSheet& s) {
    return s.latches != 0 ? s.latches : s.family->latches;
}
inline uint16_t RowWordsOf(const ChipSheet& s) {
    return s.rowWords != 0 ? s.rowWords : s.family->rowWords;
}
inline uint8_t CalibrationWordsOf(const ChipSheet& s) {
    return s.calibrationWords != 0 ? s.calibrationWords : s.family->calibrationWords;
}
inline uint16_t ConfigBitsOf(const ChipSheet& s, unsigned word) {
    return s.configBits.at(word) != 0 ? s.configBits.at(word) : s.family->configBits.at(word);
}

// The PIC16F87X (PIC16F873, 874, 876, 877):
//   device IDs 0960H, 0920H, 09E0H, 09A0H with five revision bits: DS39025F, its
//     device ID table;
//   program words 4096, 4096, 8192, 8192: DS30292, Table 1-1; data EEPROM bytes
//     128, 128, 256, 256: DS39025F Section 2.2;
//   one latch: each Begin command writes the one word last loaded (DS39025F
//     Section 2.4.2);
//   Begin Programming Only is timed by the chip (DS39025F Section 2.4.2);
//   the code-protect disable procedure at 2007H takes program memory and the
//     configuration word, and the data EEPROM only when the chip is protected;
//     an unprotected chip is erased with Bulk Erase Program Memory and Bulk
//     Erase Data Memory (DS39025F Section 2.5.1; Pic16F87xRule.h);
//   CP1:CP0 in bits 5:4, repeated in bits 13:12, and CPD in bit 8: DS30292, the
//     configuration word, whose bit 10 is not implemented.
// Its times, DS39025F Table 6-1 (page 18) unless named otherwise:
//   programming: tprog, 2 ms typical, 4 ms at most;
//   erase/programming: tera + tprog, 4 ms typical, 8 ms at most;
//   data EEPROM: D122 TDEW of DS30292, 4 ms typical, 8 ms at most;
//   bulk erase: tera, 2 ms typical, 4 ms at most;
//   the code-protect disable procedure: 8 ms, the one figure its steps give
//     (DS39025F Section 2.5).
inline constexpr ChipFamily kPic16F87x{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic16f87x::kCommands,
    .times = {.programming = {Milliseconds(2), Milliseconds(4)},
              .eraseProgramming = {Milliseconds(4), Milliseconds(8)},
              .eepromWrite = {Milliseconds(4), Milliseconds(8)},
              .bulkErase = {Milliseconds(2), Milliseconds(4)},
              .chipErase = OneFigure(Milliseconds(8))},
    .protection = {.cpBits = 0x3030, .cpShift = 4, .field = CpField::Ranges, .cpdBit = 0x0100},
    .rule = Pic16F87xRule,
    .configBits = {0x3BFF, 0x3FFF}};

// The PIC16F87XA (PIC16F873A, 874A, 876A, 877A):
//   device IDs 0E40H, 0E60H, 0E00H, 0E20H with four revision bits: DS39589C, its
//     device ID table;
//   program words and data EEPROM bytes as the PIC16F87X's: DS39582B Table 1-1;
//   eight latches: program memory is written in blocks of eight words (DS39589C,
//     the program memory write);
//   Begin Programming is timed externally, until End Programming (DS39589C page 1
//     and Section 2.4.2);
//   CP in bit 13 and CPD in bit 8: DS39582B, the configuration word, whose bits
//     12 and 5:4 are not implemented.
// Its times:
//   programming: 1 ms, the externally timed operation of DS39589C page 1, one
//     figure;
//   erase/programming, a data EEPROM byte, a bulk erase and the chip erase:
//     4 ms typical (D122 and D133 of DS39582B, page 177, which give 8 ms at the
//     most; DS39589C page 1: 4 ms an internally timed operation), 10 ms at the
//     most (TPROG2 and TPROG3 of DS39589C's command table, page 7, read from a
//     public programmer tool that cites the page; the longer of the two);
//   TDIS after End Programming: 100 us, as public readings of DS39589 give it
//     (the copy at hand did not show it).
inline constexpr ChipFamily kPic16F87xa{
    .revisionMask = 0x000F,
    .latches = 8,
    .commands = pic16f87xa::kCommands,
    .times = {.programming = OneFigure(Milliseconds(1)),
              .eraseProgramming = {Milliseconds(4), Milliseconds(10)},
              .eepromWrite = {Milliseconds(4), Milliseconds(10)},
              .bulkErase = {Milliseconds(4), Milliseconds(10)},
              .chipErase = {Milliseconds(4), Milliseconds(10)},
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0x0100},
    .rule = nullptr,
    .configBits = {0x2FCF, 0x3FFF}};

// The PIC16F84A:
//   device ID 0560H with five revision bits: DS30262, its device ID table (checked);
//   1024 program words, 64 data EEPROM bytes: DS35007 (checked against gputils);
//   one latch: each Begin command writes the one word last loaded;
//   the code-protect disable procedure (000001, 000111, Begin Erase Programming
//     with the counter at 2007H) acts as the PIC16F87X's, except that it takes
//     the data EEPROM whatever the protection (Pic16F87xRule.h);
//   Bulk Erase Program Memory with the counter in the configuration space
//     takes the ID locations but not the configuration word (DS30262, its bulk
//     erase: recalled, checked against public tools' use);
//   CP is ten bits (13:4) set or cleared together: the chip reads bit 4; while
//     it protects, the programmer cannot read the data EEPROM either (DS35007).
// Its times (checked, DS30262's timing table was not at hand), each the only
// figure found, so a typical part needs it too: Begin Erase Programming and
// Begin Programming Only 8 ms (an erase of 4 ms and a write of 4 ms at most);
// a data EEPROM byte 8 ms (DS35007); the bulk erases and the code-protect
// procedure 10 ms (the wait DS30262A gives its bulk erase).
inline constexpr ChipFamily kPic16F84a{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic16f84a::kCommands,
    .times = {.programming = OneFigure(Milliseconds(8)),
              .eraseProgramming = OneFigure(Milliseconds(8)),
              .eepromWrite = OneFigure(Milliseconds(8)),
              .bulkErase = OneFigure(Milliseconds(10)),
              .chipErase = OneFigure(Milliseconds(10))},
    .protection = {.cpBits = 0x3FF0, .cpShift = 4, .field = CpField::Single, .cpdBit = 0x0010},
    .rule = Pic16F84aRule,
    .bulkEraseInConfigSpace = memories::kProgram | memories::kIdLocations};

// The PIC16F627A/628A/648A:
//   device IDs 1040H, 1060H, 1100H with five revision bits: DS41196, its device
//     ID table (checked);
//   program words 1024, 2048, 4096; data EEPROM bytes 128, 128, 256: DS40044
//     (checked against gputils);
//   one latch; Begin Programming Only (001000) writes without an erase, timed
//     by the chip; the bulk erases erase at once, and with the counter in the
//     configuration space the program memory erase takes the ID locations and
//     the configuration word (DS41196, checked);
//   CP in bit 13, CPD in bit 8; bits 12:9 not implemented (DS40044).
// Its times (checked), each one figure: a word 4 ms (TPROG), a data EEPROM
// byte 6 ms (TDPROG), each bulk erase 6 ms (TERA).
inline constexpr ChipFamily kPic16F62xa{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic16f62xa::kCommands,
    .times = {.programming = OneFigure(Milliseconds(4)),
              .eraseProgramming = OneFigure(Milliseconds(4)),
              .eepromWrite = OneFigure(Milliseconds(6)),
              .bulkErase = OneFigure(Milliseconds(6)),
              .chipErase = OneFigure(Milliseconds(6))},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0x0100},
    .rule = nullptr,
    .configBits = {0x21FF, 0x3FFF},
    .bulkErase = BulkErase::AtOnce};

// The PIC16F87/88:
//   device IDs 0720H, 0760H with four revision bits: DS39607, its device ID
//     table (checked; one public tool reads five);
//   4096 program words, 256 data EEPROM bytes (checked against gputils);
//   four latches (checked); every Begin command timed by the programmer and
//     ended by End Programming; Chip Erase timed by the chip;
//   two configuration words: word 1 implements all 14 bits (DS30487), word 2
//     bits 1:0 (FCMEN, IESO); CP in bit 13 and CPD in bit 8 of word 1.
// Its times (checked), each one figure: Begin Programming Only 1 ms (TPROG1)
// and Begin Erase Programming 1 ms (TPROG2) at least, a data EEPROM byte as
// long; a bulk erase 10 ms (TPROG3); Chip Erase 10 ms (TPROG4); TDIS after End
// Programming 100 us, as public readings of DS39607 give it.
inline constexpr ChipFamily kPic16F8788{
    .revisionMask = 0x000F,
    .latches = 4,
    .commands = pic16f87_88::kCommands,
    .times = {.programming = OneFigure(Milliseconds(1)),
              .eraseProgramming = OneFigure(Milliseconds(1)),
              .eepromWrite = OneFigure(Milliseconds(1)),
              .bulkErase = OneFigure(Milliseconds(10)),
              .chipErase = OneFigure(Milliseconds(10)),
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0x0100},
    .rule = nullptr,
    .configWords = 2,
    .configBits = {0x3FFF, 0x0003}};

// The PIC16F818/819: the PIC16F87/88's commands (DS39603, checked), with
//   device IDs 04C0H, 04E0H with four revision bits (checked; one tool reads five);
//   program words 1024, 2048; data EEPROM bytes 128, 256 (checked against gputils);
//   four latches (checked); one configuration word, all 14 bits implemented,
//     CP in bit 13 and CPD in bit 8 (DS39598).
// Its times (checked), each one figure: 1 ms for each write (TPROG1, TPROG2),
// a bulk erase 2 ms (TPROG3), Chip Erase 8 ms (TPROG4); TDIS after End
// Programming 100 us, as public readings of DS39603 give it.
inline constexpr ChipFamily kPic16F81x{
    .revisionMask = 0x000F,
    .latches = 4,
    .commands = pic16f87_88::kCommands,
    .times = {.programming = OneFigure(Milliseconds(1)),
              .eraseProgramming = OneFigure(Milliseconds(1)),
              .eepromWrite = OneFigure(Milliseconds(1)),
              .bulkErase = OneFigure(Milliseconds(2)),
              .chipErase = OneFigure(Milliseconds(8)),
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0x0100}};

// The PIC16F882/883/884/886/887:
//   device IDs 2000H, 2020H, 2040H, 2060H, 2080H with five revision bits: DS41287,
//     its device ID table (checked);
//   program words 2048, 4096, 4096, 8192, 8192: DS41291 section 2.1; data EEPROM
//     bytes 128, then 256 (checked against gputils);
//   eight latches on the 8K-word PIC16F886 and 887; the 2K- and 4K-word
//     PIC16F882, 883 and 884 have four (their own family row below): DS41291,
//     page 121, and Microchip's PICkit 2 device data (one tool reads eight for
//     all);
//   Begin Programming (001000) timed by the chip, (011000) timed by the
//     programmer until End Programming (001010), both without an erase; the
//     bulk erases erase at once: with the counter in the configuration space
//     the program memory erase takes the ID locations and both configuration
//     words; Row Erase Program Memory takes the 16-word row the counter is in,
//     or the ID locations (checked);
//   configuration word 1 implements all 14 bits, word 2 bits 10:8 (BOR4V,
//     WRT1:WRT0); CP in bit 6 and CPD in bit 7 of word 1 (DS41291);
//   one calibration word, at 2009H after the two configuration words (checked);
//     no erase takes it. A new chip holds 2BB4H there, as one might: each real
//     chip has its own.
// Its times (checked), each one figure: Begin Programming timed by the chip
// 3 ms (TPROG1), by the programmer 2.5 ms (TPROG2); a data EEPROM byte 6 ms;
// each bulk erase and a row erase 6 ms (TERA); TDIS after End Programming
// 100 us, as public readings of DS41287 give it.
inline constexpr ChipFamily kPic16F88x{
    .revisionMask = 0x001F,
    .latches = 8,
    .commands = pic16f88x::kCommands,
    .times = {.programming = OneFigure(Milliseconds(3)),
              .eraseProgramming = OneFigure(Milliseconds(3)),
              .eepromWrite = OneFigure(Milliseconds(6)),
              .bulkErase = OneFigure(Milliseconds(6)),
              .chipErase = OneFigure(Milliseconds(6)),
              .programmingByProgrammer = OneFigure(Microseconds(2500)),
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x0040, .cpShift = 6, .field = CpField::Single, .cpdBit = 0x0080},
    .rule = nullptr,
    .configWords = 2,
    .configBits = {0x3FFF, 0x0700},
    .calibrationWords = 1,
    .calibration = 0x2BB4,
    .bulkErase = BulkErase::AtOnce,
    .rowWords = 16};

// The PIC16F882, 883 and 884: the family's, with four latches.
inline constexpr ChipFamily kPic16F88xFourLatches = [] {
    ChipFamily family = kPic16F88x;
    family.latches = 4;
    return family;
}();

// The enhanced mid-range's families (EnhancedFamilies.cpp says where each
// fact comes from); the PIC16F1788 and 1789 keep their revision in a word of
// its own, the other PIC16F178X parts in the device ID word.
extern const ChipFamily kEnhanced182x;
extern const ChipFamily kEnhanced1847;
extern const ChipFamily kEnhanced150x;
extern const ChipFamily kEnhanced145x;
extern const ChipFamily kEnhanced151x;
extern const ChipFamily kEnhanced157x;
extern const ChipFamily kEnhanced161x;
extern const ChipFamily kEnhanced170x;
extern const ChipFamily kEnhanced171x;
extern const ChipFamily kEnhanced176x;
extern const ChipFamily kEnhanced177x;
extern const ChipFamily kEnhanced178x;
extern const ChipFamily kEnhanced178xRevisionWord;
extern const ChipFamily kEnhanced193x;

inline constexpr ChipSheet kSheets[] = {
    {"PIC16F873", 0x0960, 4096, 128, &kPic16F87x},
    {"PIC16F874", 0x0920, 4096, 128, &kPic16F87x},
    {"PIC16F876", 0x09E0, 8192, 256, &kPic16F87x},
    {"PIC16F877", 0x09A0, 8192, 256, &kPic16F87x},
    {"PIC16F873A", 0x0E40, 4096, 128, &kPic16F87xa},
    {"PIC16F874A", 0x0E60, 4096, 128, &kPic16F87xa},
    {"PIC16F876A", 0x0E00, 8192, 256, &kPic16F87xa},
    {"PIC16F877A", 0x0E20, 8192, 256, &kPic16F87xa},
    {"PIC16F84A", 0x0560, 1024, 64, &kPic16F84a},
    {"PIC16F627A", 0x1040, 1024, 128, &kPic16F62xa},
    {"PIC16F628A", 0x1060, 2048, 128, &kPic16F62xa},
    {"PIC16F648A", 0x1100, 4096, 256, &kPic16F62xa},
    {"PIC16F87", 0x0720, 4096, 256, &kPic16F8788},
    {"PIC16F88", 0x0760, 4096, 256, &kPic16F8788},
    {"PIC16F818", 0x04C0, 1024, 128, &kPic16F81x},
    {"PIC16F819", 0x04E0, 2048, 256, &kPic16F81x},
    {"PIC16F882", 0x2000, 2048, 128, &kPic16F88xFourLatches},
    {"PIC16F883", 0x2020, 4096, 256, &kPic16F88xFourLatches},
    {"PIC16F884", 0x2040, 4096, 256, &kPic16F88xFourLatches},
    {"PIC16F886", 0x2060, 8192, 256, &kPic16F88x},
    {"PIC16F887", 0x2080, 8192, 256, &kPic16F88x},
    // The rest of the classic mid-range (ClassicSheets.cpp)
    {"PIC12F629", 0x0F80, 1024, 128, &kPic12F629},
    {"PIC12F675", 0x0FC0, 1024, 128, &kPic12F629},
    {"PIC16F630", 0x10C0, 1024, 128, &kPic12F629},
    {"PIC16F676", 0x10E0, 1024, 128, &kPic12F629},
    {"PIC12F683", 0x0460, 2048, 256, &kPic12F6xx},
    {"PIC16F684", 0x1080, 2048, 256, &kPic12F6xx},
    {"PIC16F688", 0x1180, 4096, 256, &kPic12F6xx},
    {"PIC16F631", 0x1420, 1024, 128, &kPic12F6xx},
    {"PIC16F677", 0x1440, 2048, 256, &kPic12F6xx},
    {"PIC16F685", 0x04A0, 4096, 256, &kPic12F6xx},
    {"PIC16F687", 0x1320, 2048, 256, &kPic12F6xx},
    {"PIC16F689", 0x1340, 4096, 256, &kPic12F6xx},
    {"PIC16F690", 0x1400, 4096, 256, &kPic12F6xx},
    {"PIC12F635", 0x0FA0, 1024, 128, &kPic12F6xxTwoWords},
    {"PIC16F636", 0x10A0, 2048, 256, &kPic12F6xxTwoWords},
    {"PIC16F639", 0x10A0, 2048, 256, &kPic12F6xxTwoWords},
    {"PIC12F609", 0x2240, 1024, 0, &kPic12F61xOneLatch},
    {"PIC12F615", 0x2180, 1024, 0, &kPic12F61xOneLatch},
    {"PIC16F610", 0x2260, 1024, 0, &kPic12F61xOneLatch},
    {"PIC16F616", 0x1240, 2048, 0, &kPic12F61xFourLatches},
    {"PIC16F785", 0x1200, 2048, 256, &kPic16F785},
    {"PIC16F913", 0x13E0, 4096, 256, &kPic16F91xFourLatches},
    {"PIC16F914", 0x13C0, 4096, 256, &kPic16F91xFourLatches},
    {"PIC16F916", 0x13A0, 8192, 256, &kPic16F91x},
    {"PIC16F917", 0x1380, 8192, 256, &kPic16F91x},
    {"PIC16F946", 0x1460, 8192, 256, &kPic16F91x},
    {"PIC16F722", 0x1880, 2048, 0, &kPic16F72x},
    {"PIC16F723", 0x1860, 4096, 0, &kPic16F72x},
    {"PIC16F724", 0x1840, 4096, 0, &kPic16F72x},
    {"PIC16F726", 0x1820, 8192, 0, &kPic16F72x},
    {"PIC16F727", 0x1800, 8192, 0, &kPic16F72x},
    {"PIC16F73", 0x0600, 4096, 0, &kPic16F7x},
    {"PIC16F74", 0x0620, 4096, 0, &kPic16F7x},
    {"PIC16F76", 0x0640, 8192, 0, &kPic16F7x},
    {"PIC16F77", 0x0660, 8192, 0, &kPic16F7x},
    {"PIC16F716", 0x1140, 2048, 0, &kPic16F716},
    {"PIC16F84", kNoDeviceIdWord, 1024, 64, &kPic16F84},
    {"PIC16F627", 0x07A0, 1024, 128, &kPic16F62x},
    {"PIC16F628", 0x07C0, 2048, 128, &kPic16F62x},

    // The enhanced mid-range, F and LF parts: name, device ID, program words,
    // data EEPROM bytes, family, write latches, the words Row Erase Program
    // Memory takes, calibration words, the bits each configuration word
    // implements. Latches, rows and calibration words as public tools read
    // each part's document (two tools agree on the latches where both have
    // the part); the IDs from two public device lists (the PIC16F177X's from
    // one); sizes and configuration bits from gputils' headers and linker
    // scripts (the PIC16F176X/177X's, which gputils lacks, from a public
    // device map, their configuration bits by analogy with the PIC16F171X).
    // clang-format off
    {"PIC12F1822", 0x2700, 2048, 256, &kEnhanced182x, 16, 16, 2, {0x3FFF, 0x3703}},
    {"PIC12LF1822", 0x2800, 2048, 256, &kEnhanced182x, 16, 16, 2, {0x3FFF, 0x3703}},
    {"PIC16F1823", 0x2720, 2048, 256, &kEnhanced182x, 16, 16, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1823", 0x2820, 2048, 256, &kEnhanced182x, 16, 16, 2, {0x3FFF, 0x3703}},
    {"PIC16F1824", 0x2740, 4096, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1824", 0x2840, 4096, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1825", 0x2760, 8192, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1825", 0x2860, 8192, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1826", 0x2780, 2048, 256, &kEnhanced182x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1826", 0x2880, 2048, 256, &kEnhanced182x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1827", 0x27A0, 4096, 256, &kEnhanced182x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1827", 0x28A0, 4096, 256, &kEnhanced182x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1828", 0x27C0, 4096, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1828", 0x28C0, 4096, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1829", 0x27E0, 8192, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1829", 0x28E0, 8192, 256, &kEnhanced182x, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC12F1840", 0x1B80, 4096, 256, &kEnhanced1847, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC12LF1840", 0x1BC0, 4096, 256, &kEnhanced1847, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1847", 0x1480, 8192, 256, &kEnhanced1847, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16LF1847", 0x14A0, 8192, 256, &kEnhanced1847, 32, 32, 2, {0x3FFF, 0x3703}},
    {"PIC12F1501", 0x2CC0, 1024, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC12LF1501", 0x2D80, 1024, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC16F1503", 0x2CE0, 2048, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC16LF1503", 0x2DA0, 2048, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC16F1507", 0x2D00, 2048, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC16LF1507", 0x2DC0, 2048, 0, &kEnhanced150x, 16, 16, 2, {0x0EFB, 0x2E03}},
    {"PIC16F1508", 0x2D20, 4096, 0, &kEnhanced150x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16LF1508", 0x2DE0, 4096, 0, &kEnhanced150x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1509", 0x2D40, 8192, 0, &kEnhanced150x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16LF1509", 0x2E00, 8192, 0, &kEnhanced150x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1454", 0x3020, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16LF1454", 0x3024, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16F1455", 0x3021, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16LF1455", 0x3025, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16F1459", 0x3023, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16LF1459", 0x3027, 8192, 0, &kEnhanced145x, 32, 32, 2, {0x3EFF, 0x3FF3}},
    {"PIC16F1512", 0x1700, 2048, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1512", 0x1720, 2048, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1513", 0x1640, 4096, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1513", 0x1740, 4096, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1516", 0x1680, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1516", 0x1780, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1517", 0x16A0, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1517", 0x17A0, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1518", 0x16C0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1518", 0x17C0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1519", 0x16E0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1519", 0x17E0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1526", 0x1580, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1526", 0x15C0, 8192, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC16F1527", 0x15A0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E13}},
    {"PIC16LF1527", 0x15E0, 16384, 0, &kEnhanced151x, 32, 32, 2, {0x3EFF, 0x3E03}},
    {"PIC12F1571", 0x3051, 1024, 0, &kEnhanced157x, 16, 16, 3, {0x0EFB, 0x3F03}},
    {"PIC12LF1571", 0x3053, 1024, 0, &kEnhanced157x, 16, 16, 3, {0x0EFB, 0x3F03}},
    {"PIC12F1572", 0x3050, 2048, 0, &kEnhanced157x, 16, 16, 3, {0x0EFB, 0x3F03}},
    {"PIC12LF1572", 0x3052, 2048, 0, &kEnhanced157x, 16, 16, 3, {0x0EFB, 0x3F03}},
    {"PIC16F1613", 0x304C, 2048, 0, &kEnhanced161x, 16, 16, 3, {0x0EE3, 0x3F83, 0x3F7F}},
    {"PIC16LF1613", 0x304D, 2048, 0, &kEnhanced161x, 16, 16, 3, {0x0EE3, 0x3F83, 0x3F7F}},
    {"PIC16F1614", 0x3078, 4096, 0, &kEnhanced161x, 32, 32, 3, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16LF1614", 0x307A, 4096, 0, &kEnhanced161x, 32, 32, 3, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16F1615", 0x307C, 8192, 0, &kEnhanced161x, 32, 32, 3, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16LF1615", 0x307E, 8192, 0, &kEnhanced161x, 32, 32, 3, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16F1618", 0x3079, 4096, 0, &kEnhanced161x, 32, 32, 3, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16LF1618", 0x307B, 4096, 0, &kEnhanced161x, 32, 32, 3, {0x0EE3, 0x3F87, 0x3F7F}},
    {"PIC16F1619", 0x307D, 8192, 0, &kEnhanced161x, 32, 32, 3, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16LF1619", 0x307F, 8192, 0, &kEnhanced161x, 32, 32, 3, {0x3EE7, 0x3F87, 0x3F7F}},
    {"PIC16F1703", 0x3061, 2048, 0, &kEnhanced170x, 16, 16, 4, {0x0EFB, 0x3F87}},
    {"PIC16LF1703", 0x3063, 2048, 0, &kEnhanced170x, 16, 16, 4, {0x0EFB, 0x3F87}},
    {"PIC16F1704", 0x3043, 4096, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1704", 0x3045, 4096, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1705", 0x3055, 8192, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1705", 0x3057, 8192, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1707", 0x3060, 2048, 0, &kEnhanced170x, 16, 16, 4, {0x0EFB, 0x3F87}},
    {"PIC16LF1707", 0x3062, 2048, 0, &kEnhanced170x, 16, 16, 4, {0x0EFB, 0x3F87}},
    {"PIC16F1708", 0x3042, 4096, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1708", 0x3044, 4096, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1709", 0x3054, 8192, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1709", 0x3056, 8192, 0, &kEnhanced170x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1713", 0x3049, 4096, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1713", 0x304B, 4096, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1716", 0x3048, 8192, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1716", 0x304A, 8192, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1718", 0x305B, 16384, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1718", 0x305E, 16384, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1719", 0x305A, 16384, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16LF1719", 0x305D, 16384, 0, &kEnhanced171x, 32, 32, 8, {0x3EFF, 0x3F87}},
    {"PIC16F1764", 0x3080, 4096, 0, &kEnhanced176x, 32, 32, 9, {0x3EFF, 0x3F87}},
    {"PIC16LF1764", 0x3082, 4096, 0, &kEnhanced176x, 32, 32, 9, {0x3EFF, 0x3F87}},
    {"PIC16F1765", 0x3081, 8192, 0, &kEnhanced176x, 32, 32, 9, {0x3EFF, 0x3F87}},
    {"PIC16LF1765", 0x3083, 8192, 0, &kEnhanced176x, 32, 32, 9, {0x3EFF, 0x3F87}},
    {"PIC16F1768", 0x3084, 4096, 0, &kEnhanced176x, 32, 32, 12, {0x3EFF, 0x3F87}},
    {"PIC16LF1768", 0x3086, 4096, 0, &kEnhanced176x, 32, 32, 12, {0x3EFF, 0x3F87}},
    {"PIC16F1769", 0x3085, 8192, 0, &kEnhanced176x, 32, 32, 12, {0x3EFF, 0x3F87}},
    {"PIC16LF1769", 0x3087, 8192, 0, &kEnhanced176x, 32, 32, 12, {0x3EFF, 0x3F87}},
    {"PIC16F1773", 0x308A, 4096, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16LF1773", 0x308C, 4096, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16F1776", 0x308B, 8192, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16LF1776", 0x308D, 8192, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16F1777", 0x308E, 8192, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16LF1777", 0x3091, 8192, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16F1778", 0x308F, 16384, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16LF1778", 0x3092, 16384, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16F1779", 0x3090, 16384, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16LF1779", 0x3093, 16384, 0, &kEnhanced177x, 32, 32, 16, {0x3EFF, 0x3F87}},
    {"PIC16F1782", 0x2A00, 2048, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1782", 0x2AA0, 2048, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1783", 0x2A20, 4096, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1783", 0x2AC0, 4096, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1784", 0x2A40, 4096, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1784", 0x2AE0, 4096, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1786", 0x2A60, 8192, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1786", 0x2B00, 8192, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1787", 0x2A80, 8192, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1787", 0x2B20, 8192, 256, &kEnhanced178x, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1788", 0x302B, 16384, 256, &kEnhanced178xRevisionWord, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1788", 0x302D, 16384, 256, &kEnhanced178xRevisionWord, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1789", 0x302A, 16384, 256, &kEnhanced178xRevisionWord, 32, 32, 11, {0x3FFF, 0x3F23}},
    {"PIC16LF1789", 0x302C, 16384, 256, &kEnhanced178xRevisionWord, 32, 32, 11, {0x3FFF, 0x3F03}},
    {"PIC16F1933", 0x2300, 4096, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1933", 0x2400, 4096, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1934", 0x2340, 4096, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1934", 0x2440, 4096, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1936", 0x2360, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1936", 0x2460, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1937", 0x2380, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1937", 0x2480, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1938", 0x23A0, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1938", 0x24A0, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1939", 0x23C0, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3733}},
    {"PIC16LF1939", 0x24C0, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1946", 0x2500, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3713}},
    {"PIC16LF1946", 0x2580, 8192, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    {"PIC16F1947", 0x2520, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3713}},
    {"PIC16LF1947", 0x25A0, 16384, 256, &kEnhanced193x, 8, 32, 2, {0x3FFF, 0x3703}},
    // clang-format on
};

// The sheet of the device with exactly this name ("PIC16F877"), or null.
const ChipSheet* FindSheet(std::string_view name);
// The PIC16F877, the chip of the window.
const ChipSheet& DefaultSheet();

} // namespace korvex::sim
