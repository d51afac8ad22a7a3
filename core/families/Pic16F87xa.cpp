// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873A/874A/876A/877A, from Microchip DS39589 (PIC16F87XA flash
// memory programming):
//   erase    Chip Erase (011111) with the counter in the configuration space,
//            so that the ID locations and the configuration word go too, then a
//            new entry into programming mode (the counter at 0);
//   a block  eight write latches, the one a Load Data fills chosen by the low
//            three bits of the counter; Begin Programming Only (011000, timed by
//            the programmer) writes the loaded latches into the block the
//            counter is in, and End Programming (010111) ends it, with
//            TDIS after it;
//   config   the ID locations through their latches one at a time, externally
//            timed; the configuration word with Begin Erase/Programming
//            (001000), timed by the chip;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming, the wait.
// One memory alone: Bulk Erase Program Memory (001001) or Bulk Erase Data
// Memory (001011), then Begin Erase/Programming and the wait. The PIC16F87X's
// Bulk Erase Setup1 and Setup2 are not its commands.
//
// Waits. The externally timed cycle needs 1 ms (DS39589, the programming
// algorithm's "1 ms per operation", one figure; the programmer ends it): we
// wait it with the margin, 2 ms, then End Programming and TDIS (Classic.h).
// The internally timed cycles (the configuration word, a data EEPROM byte, a
// bulk erase's Begin command) and the chip erase: the data sheet DS39582 gives
// an erase/write 4 ms typical and 8 ms at most (parameters D133 and D122);
// DS39589C's command table (page 7) gives TPROG2 and TPROG3 10 ms, as a public
// programmer tool that cites the page reads it (the copy of DS39589 at hand
// lacked that page). We wait the longest, 10 ms.
//
// The configuration word, from DS39582: FOSC1:FOSC0 (bits 1:0), WDTE (2),
// PWRTE (3, clear: on), BOREN (6), LVP (7), CPD (8, clear: the data EEPROM
// protected), WRT1:WRT0 (10:9: the program cannot write to the lowest 256
// words, the first quarter or the first half of its own memory), DEBUG (11,
// clear: on), CP (13, clear: all of program memory protected); bits 12 and
// 5:4 are not implemented. There is no MCLRE bit and no internal oscillator.
//
// The checksum, from DS39589's checksum section, which the copy at hand
// lacked: what public sources agree on is used, as in DS39025 section 5.0:
// program memory and the configuration word masked with 2FCFH (its
// implemented bits); with CP on, program memory left out and the ID
// locations' low nibbles added. It gives the blank-chip checksums a public
// programmer's device data lists for the PIC16F877A: 0FCFH unprotected, 1F9EH
// protected.
#include "Classic.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace classic;

constexpr Time kExternallyTimed{WithMargin(1000), "DS39589: 1 ms an operation"};
constexpr Time kInternallyTimed{10000, "DS39589C page 7: TPROG2, TPROG3 10 ms (DS39582 D122, "
                                       "D133: 8 ms at most)"};

constexpr Step kEraseChip[] = {LoadConfiguration(), Send(kChipErase), WaitFor(kInternallyTimed),
                               EnterAgain()};
constexpr Step kEraseProgram[] = {Send(kBulkEraseProgram), Send(kBeginEraseProgramming),
                                  WaitFor(kInternallyTimed)};
constexpr Step kEraseData[] = {Send(kBulkEraseData), Send(kBeginEraseProgramming),
                               WaitFor(kInternallyTimed)};
constexpr Step kWrite[] = {
    Send(kBeginProgrammingOnly),
    WaitFor(kExternallyTimed),
    Send(kEndProgramming),
    WaitFor(kDischarge),
};
constexpr Step kWriteTimedByChip[] = {Send(kBeginEraseProgramming), WaitFor(kInternallyTimed)};

constexpr Setting kWriteProtection[] = {
    {0x0600, "off"},
    {0x0400, "protected {range}", 0, {}, {.fixed = 0x00FF}},
    {0x0200, "protected {range}", 0, {}, {.eighths = 2, .plus = -1}},
    {0x0000, "protected {range}", 0, {}, {.eighths = 4, .plus = -1}},
};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0003, kRcOscillators},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Low-voltage programming", 0, 0x0080, kLvpOnRb3},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Flash write protection", 0, 0x0600, kWriteProtection},
    {"In-circuit debugger", 0, 0x0800, kOnWhenClear<0x0800>},
    {"Code protection", 0, 0x2000, kAllProtectedWhenClear<0x2000>},
};

} // namespace

const Family kPic16F87xa{
    .name = "PIC16F87XA",
    .document = "Microchip DS39589",
    .commands = kClassicCommands,
    .map = kClassicMap,
    .eraseChip = kEraseChip,
    .eraseProgram = kEraseProgram,
    .eraseData = kEraseData,
    .writeProgram = kWrite,
    .writeConfiguration = kWriteTimedByChip,
    .writeId = kWrite,
    .writeEeprom = kWriteTimedByChip,
    .implemented = {0x2FCF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS39589 checksum section (not at hand)", .configMask = {0x2FCF}},
};

} // namespace korvex::families
