// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F627 and PIC16F628 (the parts before the A versions), from Microchip
// DS30034 (PIC16F62X EEPROM memory programming; also in the in-circuit serial
// programming guide DS30277), one word at a time:
//   erase    the code-protect disable procedure of SetupErase.h, which ends
//            code protection too, then the data EEPROM on its own;
//   a word   Load Data for Program Memory, Begin Programming Only Cycle
//            (011000), timed by the chip, the wait (the cell was erased);
//   config   Load Configuration, increments to 2007H, Load Data for Program
//            Memory, Begin Programming Only Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase Programming Cycle (001000),
//            the wait.
// These are not the PIC16F627A/628A (DS41196): other commands, other IDs
// (07A0H and 07C0H, not 1040H and 1060H), which is why a programmer of the A
// parts refuses them.
//
// The copy of DS30034 was not at hand: every fact here is a public reading.
// The commands and the procedure as a public programmer tool cites them
// ("DS30034D page 4"), checked against two other tools' device tables (one of
// which says the silicon's device IDs differ from the data sheet's: we take
// the silicon's, which all three give); the sizes and the configuration bits
// from gputils' p16f627.inc and p16f628.inc.
//
// Waits. One tool reads an erase of 5 ms and a write of 8 ms from DS30034,
// another waits 10 ms for each; each is waited with the margin (WithMargin,
// Family.h): a word by Begin Programming Only 8 ms, waited 10 ms; a data EEPROM
// byte by Begin Erase Programming, an erase and a write, 13 ms, waited 17 ms;
// the bulk erases and the code-protect procedure 10 ms (the longer reading),
// waited 13 ms.
//
// Entering programming mode: the programming voltage before the supply (a
// tool's data; the chip can run at once with MCLR off and the internal
// oscillator). An erased chip has LVP on, which makes RB4/PGM its PGM pin:
// it must be held low while the chip is programmed (a tool's data asks for a
// pull-down there), which the program and erase notes and the doctor say.
//
// The configuration word, from gputils' headers: FOSC2:FOSC0 in bits 4, 1
// and 0 (100 and 101 the internal oscillator), WDTE (2), PWRTE (3, clear: on),
// MCLRE (5), BOREN (6), LVP (7), CPD (8, clear: the data EEPROM protected),
// CP1:CP0 twice, in bits 13 and 11 (CP1) and 12 and 10 (CP0): 1111 off, 0101
// 0200H to the end protected, 1010 0400H to the end (off on the 1K-word
// PIC16F627), 0000 all; bit 9 is not implemented. Bits that disagree count
// as all protected, the stricter reading.
//
// The checksum. DS30034's checksum section was not at hand; its table as a
// public programmer's device data lists it: the program words that a chip
// reads (all of them unprotected, the unprotected part under a partial
// protection), the configuration word masked with 3DFFH, and with any CP on
// the ID locations' low nibbles. Blank PIC16F628: 35FFH unprotected, 37FEH
// all protected, 5BFEH with 0400H-07FFH protected, 49FEH with 0200H-07FFH.
#include "Families.h"
#include "SetupErase.h"

namespace korvex::families {

namespace {

constexpr Time kWordWrite{WithMargin(8000),
                          "DS30034: a program word 8 ms, as a public tool reads it"};
constexpr Time kByteWrite{WithMargin(13000),
                          "DS30034: an erase and a write of 5 + 8 ms, as a public tool reads it"};
constexpr Time kErase{WithMargin(10000), "DS30034: the erases 10 ms, as a public tool reads it"};
using Steps = setup_erase::Procedures<kErase>;

constexpr Step kWrite[] = {Send(classic::kBeginProgrammingOnly), WaitFor(kWordWrite)};
constexpr Step kWriteEeprom[] = {Send(classic::kBeginEraseProgramming), WaitFor(kByteWrite)};

constexpr uint8_t kP = setting::kProtectsProgram;
constexpr Bound kLast{.eighths = 8, .plus = -1};
constexpr Setting kCodeProtection[] = {
    {0x3C00, "off"},
    {0x0000, "all ({range})", kP, {}, kLast},
    {0x1400, "{range}", kP, {.fixed = 0x0200}, kLast},
    {0x2800, "{range}", kP, {.fixed = 0x0400}, kLast, 2048},
    {0x2800, "off", 0, {}, {}, 0, 1024},
};
constexpr Setting kMixed{0x0000,
                         "all ({range}) (bits 13:10 disagree)",
                         setting::kProtectsProgram | setting::kMixed,
                         {},
                         kLast};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0013, kInternalOscillators<0x0010>},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Low-voltage programming", 0, 0x0080, kLvpOnRb4},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Code protection", 0, 0x3C00, kCodeProtection, &kMixed},
};

} // namespace

const Family kPic16F62x{
    .name = "PIC16F627/628",
    .document = "Microchip DS30034",
    .commands = kClassicCommands,
    .map = kClassicMap,
    .needsVppFirst = true,
    .eraseChip = Steps::kEraseChip,
    .eraseProgram = Steps::kEraseProgram,
    .eraseData = Steps::kEraseData,
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .writeEeprom = kWriteEeprom,
    .implemented = {0x3DFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .holdPgmLow = true,
    .checksum = {.source = "DS30034 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x3DFF}},
};

} // namespace korvex::families
