// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F73, 74, 76 and 77, from Microchip DS30324 (PIC16F7X memory
// programming). No data EEPROM, no calibration, no MCLRE bit and no internal
// oscillator. With the sequences of BulkErase.h:
//   erase    Load Configuration, Bulk Erase Program Memory (001001), timed by
//            the chip: program memory and the configuration word (code
//            protection ends with it); a new entry into programming mode;
//   a pair   two words into the latches (the counter's low bit chooses),
//            Begin Programming (001000), the wait, End Programming (001110),
//            then TDIS;
//   config   Load Configuration, increments to 2007H, Load Data for Program
//            Memory, Begin Programming, the wait, End Programming.
//
// The copy of DS30324 was not at hand: every fact here is a public reading.
// The commands and times as a public programmer tool cites them ("DS30324B
// page 4"), checked against two other tools' device tables (one of which
// agrees on Begin Programming 001000, a 1 ms write and End Programming
// 001110); the sizes and the configuration bits from gputils' headers.
//
// The write latches. The tool that cites the document writes two words a
// cycle; the two others write one. Both work on silicon by their users'
// accounts, which two latches that hold 3FFFH again after each write would
// explain and one latch would not (a pair through one latch loses its first
// word): we take two. A single word through two such latches would be as
// safe; every pair is read back and verified either way.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): Begin Programming 1 ms (TPROG), waited 2 ms; the bulk erase
// 30 ms (TERA), waited 38 ms. No public reading gives a TDIS after End
// Programming for this family: we wait the 100 us of the others (kDischarge).
//
// Entering programming mode: the supply during programming 4.75 to 5.25 V,
// Vpp 12.75 to 13.25 V (two tools); the tools disagree on the order, which
// matters only for a chip that can run at once, and these cannot (no MCLRE,
// no internal oscillator): the supply first, as for the PIC16F87X.
//
// The configuration word, from gputils' headers: FOSC1:FOSC0 (bits 1:0),
// WDTE (2), PWRTE (3, clear: on), CP (4, clear: all of program memory
// protected), BOREN (6); the other bits are not implemented.
//
// The checksum. DS30324's checksum section was not at hand, nor any public
// reading of its table: the rule of the documents of its time is taken,
// program memory and the configuration word masked with its implemented bits,
// 005FH; with CP on, the configuration word and the ID locations' low
// nibbles, no program memory.
#include "BulkErase.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr Time kTprog{WithMargin(1000), "DS30324 TPROG 1 ms, as public tools read it"};
constexpr const auto& kWrite =
    bulk_erase::kEndedWrite<classic::kBeginProgramming, classic::kEndProgramming001110, kTprog>;
constexpr Time kTera{WithMargin(30000), "DS30324 TERA 30 ms, as public tools read it"};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0003, kRcOscillators},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"Code protection", 0, 0x0010, kAllProtectedWhenClear<0x0010>},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
};

} // namespace

const Family kPic16F7x = bulk_erase::WithoutEeprom<kTera>({
    .name = "PIC16F7X",
    .document = "Microchip DS30324",
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .implemented = {0x005F, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS30324 checksum section (not at hand)", .configMask = {0x005F}},
});

} // namespace korvex::families
