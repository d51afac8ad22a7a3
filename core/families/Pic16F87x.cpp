// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873/874/876/877, programmed one word at a time as Microchip DS39025
// (PIC16F87X EEPROM memory programming) lays it out. These are korvex-cli's
// own sequences; the window keeps its design's (design/DeviceOperations.h), so
// the two no longer put the same traffic on the wire, though they write the
// same words in each memory in the same order.
//   erase    the configuration word read first (Load Configuration, seven
//            increments to 2007H, Read Data from Program Memory), then as
//            section 2.5.1 has it for the chip it found:
//            protected (any CP or CPD setting on): the code-protect disable
//              procedure at 2007H: Bulk Erase Setup1 (000001) and Setup2
//              (000111), Begin Erase/Programming (001000), the wait, Setup1
//              and Setup2. On a protected chip it takes program memory, the
//              configuration word and the data EEPROM;
//            unprotected: Bulk Erase Program Memory (001001) with its load
//              (Load Data for Program Memory, 3FFFH, with the counter still in
//              the configuration space, so that the ID locations and the
//              configuration word go too) and its cycle (Begin
//              Erase/Programming, the wait); the configuration word read
//              again, and the code-protect disable procedure should the bulk
//              erase have left it (that it takes it is the simulated chip's
//              reading, not confirmed from DS39025; a word left would AND with
//              the new one); then from a new entry Bulk Erase Data Memory
//              (001011) with its load (Load Data for Data Memory, FFH) and its
//              cycle;
//            then a new entry into programming mode;
//   a word   Load Data for Program Memory, Begin Programming Only Cycle
//            (011000, timed by the chip), the wait;
//   config   Load Configuration, increments to the word, Load Data for Program
//            Memory, Begin Programming Only Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming, the wait.
// One memory alone is its bulk erase with its load and cycle, from an entry
// into programming mode: the route section 2.5.1 gives an unprotected chip.
//
// Waits. DS39025 Table 6-1 gives the programming cycle (tprog) and the erase
// cycle (tera) as 2 ms typical and 4 ms at most: a word waits 4 ms after Begin
// Programming Only. The code-protect disable procedure asks for one figure,
// 8 ms, and waits it with the margin (10 ms, WithMargin in Family.h). Each bulk
// erase waits 8 ms, the erase procedures' own wait, twice tera at its longest.
// A data EEPROM byte waits 8 ms, the longest erase/write time the data sheet
// DS30292 gives (parameter D122, 4 ms typical).
//
// The configuration word, from the data sheet DS30292: FOSC1:FOSC0 (bits 1:0),
// WDTE (2), PWRTE (3, clear: on), BOREN (6), LVP (7, set: low-voltage
// programming on, RB3 is PGM), CPD (8, clear: the data EEPROM protected), WRT
// (9), DEBUG (11, clear: on) and CP1:CP0 twice (bits 13:12 and 5:4): all, the
// upper half or the upper 256 words of program memory protected, or none;
// where the copies disagree the stricter counts. Bit 10 is not implemented.
// Protected cells read as zeros. There is no MCLRE bit and no internal
// oscillator.
//
// The checksum, from DS39025F section 5.0 (page 16): the words of program
// memory and the configuration word masked with 3BFFH summed, the low 16 bits
// kept; with any CP1:CP0 setting on, the protected words are left out and the
// ID locations' low nibbles (the first the most significant) are added. Table
// 5-1 on the next page was not in the copy at hand; the formula agrees with
// the blank-chip checksums a public programmer's device data lists for the
// PIC16F877 with each protection (1BFFH off, 28EEH upper 256 words, 27DEH
// upper half, 27CEH all, with the ID locations holding the unprotected
// checksum as Microchip's examples do).
#include "Classic.h"
#include "Families.h"

namespace korvex::families {

namespace {

using namespace classic;

constexpr Time kTprog{4000, "DS39025 Table 6-1: tprog 2 ms typical, 4 ms at most"};
constexpr Time kBulkErase{8000,
                          "DS39025 section 2.5.1: the erase's wait, twice tera at its longest"};
constexpr Time kProtectDisable{WithMargin(8000), "DS39025 section 2.5.2: 8 ms"};
constexpr Time kEepromWrite{8000, "DS30292 D122: TDEW 4 ms typical, 8 ms at most"};

// From the configuration word (2007H), read first.
constexpr Step kEraseChip[] = {
    Load(kLoadProgram, 0x3FFF), Send(kBulkEraseProgram), Send(kBeginEraseProgramming),
    WaitFor(kBulkErase),        Step{Op::UnlessErased},  EnterAgain(),
    Load(kLoadData, 0x00FF),    Send(kBulkEraseData),    Send(kBeginEraseProgramming),
    WaitFor(kBulkErase),
};
constexpr Step kEraseProtectedChip[] = {
    Send(kBulkEraseSetup1),   Send(kBulkEraseSetup2), Send(kBeginEraseProgramming),
    WaitFor(kProtectDisable), Send(kBulkEraseSetup1), Send(kBulkEraseSetup2),
};
constexpr Step kEraseProgram[] = {
    Load(kLoadProgram, 0x3FFF),
    Send(kBulkEraseProgram),
    Send(kBeginEraseProgramming),
    WaitFor(kBulkErase),
};
constexpr Step kEraseData[] = {
    Load(kLoadData, 0x00FF),
    Send(kBulkEraseData),
    Send(kBeginEraseProgramming),
    WaitFor(kBulkErase),
};
constexpr Step kWrite[] = {Send(kBeginProgrammingOnly), WaitFor(kTprog)};
constexpr Step kWriteEeprom[] = {Send(kBeginEraseProgramming), WaitFor(kEepromWrite)};

// CP1:CP0 in bits 13:12 and 5:4; the stricter copy counts.
constexpr Bound kFirst{};
constexpr Bound kHalf{.eighths = 4};
constexpr Bound kTop256{.eighths = 8, .plus = -256};
constexpr Bound kLast{.eighths = 8, .plus = -1};
constexpr uint8_t kP = setting::kProtectsProgram;
constexpr uint8_t kPMixed = setting::kProtectsProgram | setting::kMixed;
constexpr Setting kCodeProtection[] = {
    {0x0000, "all ({range})", kP, kFirst, kLast},
    {0x1010, "{range}", kP, kHalf, kLast},
    {0x2020, "{range}", kP, kTop256, kLast},
    {0x3030, "off"},
    {0x0010, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x0020, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x0030, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x1000, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x2000, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x3000, "all ({range}) (bits 13:12 disagree)", kPMixed, kFirst, kLast},
    {0x1020, "{range} (bits 13:12 disagree)", kPMixed, kHalf, kLast},
    {0x1030, "{range} (bits 13:12 disagree)", kPMixed, kHalf, kLast},
    {0x2010, "{range} (bits 13:12 disagree)", kPMixed, kHalf, kLast},
    {0x3010, "{range} (bits 13:12 disagree)", kPMixed, kHalf, kLast},
    {0x2030, "{range} (bits 13:12 disagree)", kPMixed, kTop256, kLast},
    {0x3020, "{range} (bits 13:12 disagree)", kPMixed, kTop256, kLast},
};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0003, kRcOscillators},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Low-voltage programming", 0, 0x0080, kLvpOnRb3},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Flash write enable", 0, 0x0200, kOnWhenSet<0x0200>},
    {"In-circuit debugger", 0, 0x0800, kOnWhenClear<0x0800>},
    {"Code protection", 0, 0x3030, kCodeProtection},
};

} // namespace

const Family kPic16F87x{
    .name = "PIC16F87X",
    .document = "Microchip DS39025",
    .frame = {},
    .commands = kClassicCommands,
    .map = kClassicMap,
    .eraseChip = kEraseChip,
    .eraseProtectedChip = kEraseProtectedChip,
    .eraseProgram = kEraseProgram,
    .eraseData = kEraseData,
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .writeEeprom = kWriteEeprom,
    .implemented = {0x3BFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS39025F section 5.0 (page 16) and its Table 5-1",
                 .configMask = {0x3BFF}},
};

} // namespace korvex::families
