// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F882/883/884/886/887, from Microchip DS41287 (PIC16F88X memory
// programming), with the sequences of ChipTimed.h: the write latches are the
// device's (DeviceTable.h); two configuration words (2007H and 2008H); one
// factory calibration word at 2009H (not two words at 2008H and 2009H: 2008H
// is configuration word 2). Its commands: the loads, reads and Increment
// Address; Begin Programming (001000), timed by the chip, which writes without
// an erase before; Begin Programming (011000), timed by the programmer and
// ended by End Programming, which here is 001010 (not the PIC16F87XA's
// 010111); Bulk Erase Program Memory (001001), Bulk Erase Data Memory (001011)
// and Row Erase Program Memory (010001), timed by the chip. It has no Chip
// Erase and no Bulk Erase Setup commands. We use the internally timed Begin
// Programming only.
//
// The calibration word. The bulk erase with the counter in the configuration
// space takes program memory, the ID locations and both configuration words,
// but not the calibration word (recalled from DS41287, not confirmed from the
// copy at hand). The erase still reads the word before, reads it again after,
// and writes it back if it changed: a chip that lost it would run its internal
// oscillator untrimmed. korvex-cli never writes it from a file. There is no
// OSCCAL instruction and no band-gap bits to keep: the calibration word is all.
//
// Waits. The copy of DS41287 at hand was not complete: its command and timing
// tables were not seen, and the calibration word's address and the times are
// the best supported ones, not confirmed from the document. As public
// programmer tools read DS41287: an internally timed write of program memory
// or a configuration word 3 ms (TPROG1), of a data EEPROM byte 6 ms, each bulk
// erase 6 ms (TERA). Each is one figure, waited with the margin (WithMargin,
// Family.h): 4 ms, 8 ms, 8 ms. The externally timed Begin Programming, End
// Programming and its TDIS are not used.
//
// Write latches. The data sheet DS41291 (page 121) writes program memory four
// words at a time on the 2K- and 4K-word parts (PIC16F882, 883, 884) and eight
// at a time on the PIC16F886 and 887; Microchip's PICkit 2 device data and a
// public tool's device table agree (another tool reads eight for all). Four
// is the safe choice where it was in doubt: a block of four written through
// eight latches leaves the other four cells as they are, while eight through
// four would leave half of each block unwritten.
//
// Entering programming mode: DS41287 has the programming voltage raised
// before the supply, which a chip configured for the internal oscillator with
// MCLR off needs (recalled, not confirmed from the copy at hand; public tools
// do so). An adapter that switches Vdd apart gives it; one whose run line
// raises the supply and releases MCLR together (Korvex's) cannot.
//
// The configuration words, from the data sheet DS41291. Word 1: FOSC2:FOSC0
// (bits 2:0), WDTE (3), PWRTE (4, clear: on), MCLRE (5), CP (6, clear: all of
// program memory protected), CPD (7, clear: the data EEPROM protected),
// BOREN1:BOREN0 (9:8), IESO (10), FCMEN (11), LVP (12), DEBUG (13, clear: on).
// Word 2: BOR4V (bit 8) and WRT1:WRT0 (10:9); its other bits are not
// implemented. gputils' headers: the 2K-word PIC16F882 has no 256-word WRT
// setting. FOSC settings 100 (INTOSCIO) and 101 (INTOSC, clock out) run the
// chip from its internal oscillator.
//
// The checksum, from DS41287's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory,
// configuration word 1 masked with 3FFFH and word 2 with 0700H (its
// implemented bits); with CP on, program memory left out and the ID
// locations' low nibbles added; the calibration word never. It gives the
// blank-chip checksums a public programmer's device data lists for the
// PIC16F887: 26FFH unprotected, 6DBEH protected.
#include "ChipTimed.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr Time kTprog1{WithMargin(3000), "DS41287 TPROG1 3 ms, as public tools read it"};
constexpr Time kEepromWrite{WithMargin(6000),
                            "DS41287: an EEPROM byte 6 ms, as public tools read it"};
constexpr Time kTera{WithMargin(6000), "DS41287 TERA 6 ms, as public programmer tools read it"};
using Steps = chip_timed::Procedures<kTera, kTprog1, kEepromWrite>;

constexpr Setting kWatchdog[] = {{0x0008, "on"}, {0, "off (SWDTEN can turn it on)"}};
constexpr Setting kBrownOut[] = {
    {0x0000, "off"}, {0x0100, "by SBOREN"}, {0x0200, "on, off in Sleep"}, {0x0300, "on"}};
constexpr Setting kLvp[] = {{0x1000, "on (RB3 is PGM)", setting::kLowVoltageOn}, {0, "off"}};
constexpr Setting kBrownOutVoltage[] = {{0x0100, "4.0 V"}, {0, "2.1 V"}};
constexpr Setting kWriteProtection[] = {
    {0x0600, "off"},
    {0x0000, "protected {range}", 0, {}, {.fixed = 0x03FF}, 0, 2048},
    {0x0200, "protected {range}", 0, {}, {.fixed = 0x00FF}, 0, 2048},
    {0x0000, "protected {range}", 0, {}, {.eighths = 4, .plus = -1}, 2049},
    {0x0200, "protected {range}", 0, {}, {.eighths = 2, .plus = -1}, 2049},
    {0x0400, "protected {range}", 0, {}, {.fixed = 0x00FF}, 2049},
};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0007, kInternalOscillators<0x0004>},
    {"Watchdog timer", 0, 0x0008, kWatchdog},
    {"Power-up timer", 0, 0x0010, kOnWhenClear<0x0010>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Code protection", 0, 0x0040, kAllProtectedWhenClear<0x0040>},
    {"Data EEPROM protection", 0, 0x0080, kEepromProtectedWhenClear<0x0080>},
    {"Brown-out reset", 0, 0x0300, kBrownOut},
    {"Internal/external switchover", 0, 0x0400, kOnWhenSet<0x0400>},
    {"Fail-safe clock monitor", 0, 0x0800, kOnWhenSet<0x0800>},
    {"Low-voltage programming", 0, 0x1000, kLvp},
    {"In-circuit debugger", 0, 0x2000, kOnWhenClear<0x2000>},
    {"Brown-out reset voltage", 1, 0x0100, kBrownOutVoltage},
    {"Flash write protection", 1, 0x0600, kWriteProtection},
};

} // namespace

const Family kPic16F88x = Steps::VppFirst({
    .name = "PIC16F88X",
    .document = "Microchip DS41287",
    .implemented = {0x3FFF, 0x0700, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41287 checksum section (not at hand)",
                 .configMask = {0x3FFF, 0x0700}},
});

} // namespace korvex::families
