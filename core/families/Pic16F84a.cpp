// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F84A, and the PIC16F84 before it, from Microchip DS30262 (PIC16F8X
// EEPROM memory programming), one word at a time:
//   erase    the code-protect disable procedure of SetupErase.h;
//   a word   Load Data for Program Memory, Begin Erase Programming Cycle, the
//            wait (internally timed: the cell is erased, then written);
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Erase Programming Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase Programming Cycle, the wait.
// One memory alone as SetupErase.h has it. There is no calibration word, no
// OSCCAL and no band-gap bits to keep.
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
// The PIC16F84 (without the A) is a family of its own for its times only:
// DS30262 covers it with the same commands and procedures, and its
// configuration word is the PIC16F84A's (gputils' p16f84.inc: _CP_ON 000FH,
// the same ten CP bits; the data sheet, DS30430 as recalled, was not at hand). It has no device ID
// word: 2006H holds nothing a programmer could tell it by (public tools agree: none reads an ID
// from it; gputils' linker script has no device ID section), so `--device auto` cannot find it. Its
// times, as public programmer tools read them (the document's timing table was not at hand): an
// erase/write cycle of a program word 10 ms, of a data EEPROM byte 20 ms (one tool reads 10 ms: the
// longer is taken), the bulk erases and the code-protect procedure 10 ms; each a single figure,
// waited with the margin: 13 ms, 25 ms, 13 ms.
//
// The checksum, from DS30262's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory and the
// configuration word masked with 3FFFH; with CP on, program memory left out
// and the ID locations' low nibbles added. It gives the blank-chip checksums a
// public programmer's device data lists: 3BFFH unprotected, 3C0EH protected.
// The PIC16F84 sums the same way.
#include "Families.h"
#include "SetupErase.h"

namespace korvex::families {

namespace {

using namespace classic;

constexpr Time kEraseWrite{8000, "DS35007: an erase/write cycle 8 ms at most (DS30262: 4 + 4 ms)"};
constexpr Time kErase{WithMargin(10000), "DS30262A: the bulk erase sequence's 10 ms"};
using Steps = setup_erase::Procedures<kErase>;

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
    .eraseChip = Steps::kEraseChip,
    .eraseProgram = Steps::kEraseProgram,
    .eraseData = Steps::kEraseData,
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .writeEeprom = kWrite,
    .fields = kFields,
    .checksum = {.source = "DS30262 checksum section (not at hand)", .configMask = {0x3FFF}},
};

namespace {

constexpr Time kF84Write{WithMargin(10000),
                         "DS30262: a program word's erase/write 10 ms, as public tools read it"};
constexpr Time kF84EepromWrite{WithMargin(20000),
                               "DS30262: a data EEPROM byte 20 ms, as a public tool reads it"};
constexpr Time kF84Erase{WithMargin(10000),
                         "DS30262: the bulk erases 10 ms, as public tools read it"};
using F84Steps = setup_erase::Procedures<kF84Erase>;
constexpr Step kF84WriteWord[] = {Send(kBeginEraseProgramming), WaitFor(kF84Write)};
constexpr Step kF84WriteByte[] = {Send(kBeginEraseProgramming), WaitFor(kF84EepromWrite)};

} // namespace

const Family kPic16F84{
    .name = "PIC16F84",
    .document = "Microchip DS30262",
    .commands = kClassicCommands,
    .map = kClassicMap,
    .eraseChip = F84Steps::kEraseChip,
    .eraseProgram = F84Steps::kEraseProgram,
    .eraseData = F84Steps::kEraseData,
    .writeProgram = kF84WriteWord,
    .writeConfiguration = kF84WriteWord,
    .writeEeprom = kF84WriteByte,
    .fields = kFields,
    .checksum = {.source = "DS30262 checksum section (not at hand)", .configMask = {0x3FFF}},
};

} // namespace korvex::families
