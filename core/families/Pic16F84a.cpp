// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F84A, from Microchip DS30262 (PIC16F8X EEPROM memory programming),
// one word at a time:
//   erase    the code-protect disable procedure, which erases program memory,
//            the configuration word and the data EEPROM whatever the code
//            protection: Load Configuration, increments to 2007H, the commands
//            000001 and 000111, Begin Erase Programming Cycle (001000), the
//            wait, 000001 and 000111 again; a new entry into programming mode;
//            then the data EEPROM on its own (Load Data for Data Memory with
//            FFH, Bulk Erase Data Memory 001011, Begin Erase Programming
//            Cycle, the wait), for a chip whose procedure left it;
//   a word   Load Data for Program Memory, Begin Erase Programming Cycle, the
//            wait (internally timed: the cell is erased, then written);
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Erase Programming Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase Programming Cycle, the wait.
// One memory alone: its blank value loaded, Bulk Erase Program Memory
// (001001) or Bulk Erase Data Memory (001011), Begin Erase Programming Cycle,
// the wait. There is no calibration word, no OSCCAL and no band-gap bits to
// keep.
//
// Waits. The copy of DS30262 at hand did not show its timing table: the times
// here are the best supported ones, not confirmed from the document. Begin
// Erase Programming is an erase and a write of at most 4 ms each: we wait 8 ms
// (the data sheet DS35007 gives 8 ms at most for a flash or data EEPROM
// erase/write cycle; public programmer tools read the same 4 + 4 ms from
// DS30262 and wait 8 ms): the longest time, waited as it is. The bulk erases
// and the code-protect procedure: 10 ms, the one figure DS30262's bulk erase
// sequence gives (as quoted from DS30262A), waited with the margin (WithMargin,
// Family.h), 13 ms.
//
// The configuration word, from DS35007: FOSC1:FOSC0 (bits 1:0), WDTE (bit 2),
// PWRTE (bit 3, clear: on) and CP in bits 13:4, ten bits set or cleared
// together. Code protection covers all of program memory, and the programmer
// can no longer read the data EEPROM either (the CPU still can): both read as
// zeros. There is no LVP bit, no MCLRE bit and no internal oscillator.
//
// The checksum, from DS30262's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory and the
// configuration word masked with 3FFFH; with CP on, program memory left out
// and the ID locations' low nibbles added. It gives the blank-chip checksums a
// public programmer's device data lists: 3BFFH unprotected, 3C0EH protected.
#include "Classic.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr uint8_t kSetup1 = 0x01;
constexpr uint8_t kSetup2 = 0x07;
constexpr uint8_t kBeginEraseProgramming = 0x08;
constexpr uint8_t kBulkEraseProgram = 0x09;
constexpr uint8_t kBulkEraseData = 0x0B;

constexpr Time kEraseWrite{8000, "DS35007: an erase/write cycle 8 ms at most (DS30262: 4 + 4 ms)"};
constexpr Time kErase{WithMargin(10000), "DS30262A: the bulk erase sequence's 10 ms"};

constexpr Step kEraseChip[] = {LoadConfiguration(),
                               WalkTo(0x2007),
                               Send(kSetup1),
                               Send(kSetup2),
                               Send(kBeginEraseProgramming),
                               WaitFor(kErase),
                               Send(kSetup1),
                               Send(kSetup2),
                               EnterAgain(),
                               Load(0x03, 0x00FF),
                               Send(kBulkEraseData),
                               Send(kBeginEraseProgramming),
                               WaitFor(kErase)};
constexpr Step kEraseProgram[] = {Load(0x02, 0x3FFF), Send(kBulkEraseProgram),
                                  Send(kBeginEraseProgramming), WaitFor(kErase)};
constexpr Step kEraseData[] = {Load(0x03, 0x00FF), Send(kBulkEraseData),
                               Send(kBeginEraseProgramming), WaitFor(kErase)};
constexpr Step kWrite[] = {Send(kBeginEraseProgramming), WaitFor(kEraseWrite)};

constexpr Setting kProtectedAll{0x0000,
                                "all ({range}) and the data EEPROM",
                                setting::kProtectsProgram | setting::kProtectsEeprom,
                                {},
                                {.eighths = 8, .plus = -1}};
constexpr Setting kProtectedMixed{0x0000,
                                  "on (bits 13:4 differ: they are meant to be all set or all "
                                  "clear)",
                                  setting::kProtectsProgram | setting::kProtectsEeprom |
                                      setting::kMixed,
                                  {},
                                  {.eighths = 8, .plus = -1}};
constexpr Setting kCodeProtection[] = {{0x3FF0, "off"}, kProtectedAll};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0003, kRcOscillators},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"Code protection", 0, 0x3FF0, kCodeProtection, &kProtectedMixed},
};

} // namespace

const Family kPic16F84a{
    .name = "PIC16F84A",
    .document = "Microchip DS30262",
    .commands = kClassicCommands,
    .map = kClassicMap,
    .eraseChip = kEraseChip,
    .eraseProgram = kEraseProgram,
    .eraseData = kEraseData,
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .writeEeprom = kWrite,
    .fields = kFields,
    .checksum = {.source = "DS30262 checksum section (not at hand)", .configMask = {0x3FFF}},
};

} // namespace korvex::families
