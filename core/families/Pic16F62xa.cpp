// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F627A/628A/648A, from Microchip DS41196 (PIC16F627A/628A/648A
// EEPROM memory programming), one word at a time, with the sequences of
// ChipTimed.h. Its commands: the loads, reads and Increment Address, Begin
// Programming (001000, timed by the chip, no erase before the write), Bulk
// Erase Program Memory (001001) and Bulk Erase Data Memory (001011); it has no
// Begin Programming Only (011000), End Programming, Chip Erase or Bulk Erase
// Setup commands. There is no calibration word, no OSCCAL and no band-gap bits
// in the configuration space to keep.
//
// Waits. The copy of DS41196 at hand showed its first pages only: its command
// table and timing table were not seen, and the times here are the best
// supported ones, not confirmed from the document. Public programmer tools
// read them from DS41196 as: a program word or configuration word 4 ms (TPROG),
// a data EEPROM byte 6 ms (TDPROG), each bulk erase 6 ms (TERA). Each is one
// figure, waited with the margin (WithMargin, Family.h): 5 ms, 8 ms, 8 ms.
//
// Entering programming mode: a chip configured for the internal oscillator
// with MCLR off runs its program as soon as it has its supply, so DS41196 has
// the programming voltage raised before the supply (recalled, not confirmed
// from the copy at hand; public programmer tools do so for these parts). An
// adapter that switches Vdd apart gives it; one whose run line raises the
// supply and releases MCLR together (Korvex's) cannot.
//
// The configuration word, from the data sheet DS40044: FOSC2:FOSC0 in bits 4,
// 1 and 0, WDTE (2), PWRTE (3, clear: on), MCLRE (5), BOREN (6), LVP (7), CPD
// (8, clear: the data EEPROM protected), CP (13, clear: all of program memory
// protected); bits 12:9 are not implemented. FOSC settings 100 and 101 run the
// chip from its internal oscillator (RA6 I/O or clock out).
//
// The checksum, from DS41196's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory and the
// configuration word masked with 21FFH (its implemented bits); with CP on,
// program memory left out and the ID locations' low nibbles added. It gives
// the blank-chip checksums a public programmer's device data lists for the
// PIC16F628A: 19FFH unprotected, 1BFEH protected.
#include "ChipTimed.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr Time kTprog{WithMargin(4000), "DS41196 TPROG 4 ms, as public programmer tools read it"};
constexpr Time kTdprog{WithMargin(6000), "DS41196 TDPROG 6 ms, as public tools read it"};
constexpr Time kTera{WithMargin(6000), "DS41196 TERA 6 ms, as public programmer tools read it"};
using Steps = chip_timed::Procedures<kTera, kTprog, kTdprog>;

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0013, kInternalOscillators<0x0010>},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Low-voltage programming", 0, 0x0080, kLvpOnRb4},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Code protection", 0, 0x2000, kAllProtectedWhenClear<0x2000>},
};

} // namespace

const Family kPic16F62xa = Steps::VppFirst({
    .name = "PIC16F627A/628A/648A",
    .document = "Microchip DS41196",
    .implemented = {0x21FF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS41196 checksum section (not at hand)", .configMask = {0x21FF}},
});

} // namespace korvex::families
