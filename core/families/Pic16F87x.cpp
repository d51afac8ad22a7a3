// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873/874/876/877, from Microchip DS39025 (PIC16F87X EEPROM memory
// programming), one word at a time:
//   erase    an unprotected chip: Bulk Erase Program Memory with the counter
//            in the configuration space (after Load Configuration of the blank
//            word), so that the ID locations and the configuration word go
//            too, and Bulk Erase Data Memory after a Load Data of the blank
//            byte (section 2.5.1), each followed by Begin Erase/Programming
//            and the erase cycle; a protected chip: the code-protect disable procedure
//            (section 2.5.2: Load Configuration, seven increments to 2007H,
//            Bulk Erase Setup1 000001 and Setup2 000111, Begin
//            Erase/Programming 001000, the wait, Setup1 and Setup2), which
//            takes everything, the data EEPROM too; then a new entry into
//            programming mode;
//   a word   Load Data for Program Memory, Begin Programming Only Cycle
//            (011000, timed by the chip), the wait;
//   config   Load Configuration with the word itself, increments to its
//            address (the latch keeps the word), Begin Programming Only, the
//            wait;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming, the wait.
// One memory alone is erased as in section 2.5.1: its blank value loaded,
// Setup1 and Setup2, Begin Erase/Programming, the wait, Setup1 and Setup2.
//
// Waits, DS39025 Table 6-1: the programming cycle (tprog) 2 ms typical, 4 ms at
// most: we wait 4 ms; an erase cycle followed by a write (tera + tprog) at most
// 8 ms. The code-protect disable procedure waits 10 ms (section 2.5.2 asks for
// 8 ms, tera + tprog at their longest; 2 ms more). A data EEPROM byte waits
// 8 ms, the longest erase/write time the data sheet DS30292 gives (parameter
// D122, 4 ms typical).
//
// The configuration word, from the data sheet DS30292: FOSC1:FOSC0 (bits 1:0),
// WDTE (2), PWRTE (3, clear: on), BOREN (6), LVP (7), CPD (8, clear: the data
// EEPROM protected), WRT (9), DEBUG (11, clear: on) and CP1:CP0 twice (bits
// 13:12 and 5:4): all, the upper half or the upper 256 words of program memory
// protected, or none; where the copies disagree the stricter counts. Bit 10 is
// not implemented. Protected cells read as zeros.
#include "Classic.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr uint8_t kSetup1 = 0x01;
constexpr uint8_t kSetup2 = 0x07;
constexpr uint8_t kBeginEraseProgramming = 0x08;
constexpr uint8_t kBulkEraseProgram = 0x09;
constexpr uint8_t kBulkEraseData = 0x0B;
constexpr uint8_t kBeginProgrammingOnly = 0x18;

constexpr Time kTprog{4000, "DS39025 Table 6-1: tprog 2 ms typical, 4 ms at most"};
constexpr Time kEraseAndWrite{8000, "DS39025 Table 6-1: tera + tprog, 4 + 4 ms at most"};
constexpr Time kProtectDisable{10000, "DS39025 section 2.5.2: 8 ms, with 2 ms to spare"};
constexpr Time kEepromWrite{8000, "DS30292 D122: TDEW 4 ms typical, 8 ms at most"};

// From Load Configuration, so that the ID locations and configuration word go too.
constexpr Step kEraseChip[] = {
    LoadConfiguration(),          Send(kBulkEraseProgram), Send(kBeginEraseProgramming),
    WaitFor(kEraseAndWrite),      Load(0x03, 0x00FF),      Send(kBulkEraseData),
    Send(kBeginEraseProgramming), WaitFor(kEraseAndWrite), EnterAgain(),
};
constexpr Step kEraseProtectedChip[] = {
    LoadConfiguration(),
    WalkTo(0x2007),
    Send(kSetup1),
    Send(kSetup2),
    Send(kBeginEraseProgramming),
    WaitFor(kProtectDisable),
    Send(kSetup1),
    Send(kSetup2),
    EnterAgain(),
};
constexpr Step kEraseProgram[] = {
    Load(0x02, 0x3FFF),      Send(kSetup1), Send(kSetup2), Send(kBeginEraseProgramming),
    WaitFor(kEraseAndWrite), Send(kSetup1), Send(kSetup2),
};
constexpr Step kEraseData[] = {
    Load(0x03, 0x00FF),      Send(kSetup1), Send(kSetup2), Send(kBeginEraseProgramming),
    WaitFor(kEraseAndWrite), Send(kSetup1), Send(kSetup2),
};
constexpr Step kWrite[] = {Send(kBeginProgrammingOnly), WaitFor(kTprog)};
constexpr Step kWriteEeprom[] = {Send(kBeginEraseProgramming), WaitFor(kEepromWrite)};

// CP1:CP0 in bits 13:12 and 5:4; the stricter copy counts.
constexpr Bound kFirst{};
constexpr Bound kHalf{.eighths = 4};
constexpr Bound kTop256{.eighths = 8, .plus = -256};
constexpr Bound kLast{.eighths = 8, .plus = -1};
constexpr uint8_t kP = setting::kProtectsProgram;
constexpr Setting kCodeProtection[] = {
    {0x0000, "all ({range})", kP, kFirst, kLast},
    {0x1010, "{range}", kP, kHalf, kLast},
    {0x2020, "{range}", kP, kTop256, kLast},
    {0x3030, "off"},
    {0x0010, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x0020, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x0030, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x1000, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x2000, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x3000, "all ({range}) (bits 13:12 disagree)", kP, kFirst, kLast},
    {0x1020, "{range} (bits 13:12 disagree)", kP, kHalf, kLast},
    {0x1030, "{range} (bits 13:12 disagree)", kP, kHalf, kLast},
    {0x2010, "{range} (bits 13:12 disagree)", kP, kHalf, kLast},
    {0x3010, "{range} (bits 13:12 disagree)", kP, kHalf, kLast},
    {0x2030, "{range} (bits 13:12 disagree)", kP, kTop256, kLast},
    {0x3020, "{range} (bits 13:12 disagree)", kP, kTop256, kLast},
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
    .configurationInLoad = true,
    .implemented = {0x3BFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
};

} // namespace korvex::families
