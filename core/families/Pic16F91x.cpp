// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F913, 914, 916, 917 and 946, from Microchip DS41244 (PIC16F91X/946
// memory programming), with the sequences of ChipTimed.h: the write latches
// are the device's (DeviceTable.h); Begin Programming (001000), timed by the
// chip, writes them without an erase; Bulk Erase Program Memory (001001) and
// Bulk Erase Data Memory (001011) erase at once, timed by the chip. DS41244
// also has a Begin Programming timed by the programmer (011000, ended by End
// Programming 001010) and Row Erase Program Memory (010001), which we do not
// use.
//
// The copy of DS41244 was not at hand: every fact here is a public reading.
// The commands and times as a public programmer tool cites them ("DS41244F
// page 12"), checked against two other tools' device tables; the sizes
// (4096 words on the 913 and 914, 8192 on the 916, 917 and 946: gputils'
// linker scripts and two tools; a third reads 8192 for all, another 16384 for
// the 946) and the configuration bits from gputils' headers.
//
// The write latches. The one public reading found gives eight to all five; the
// 913 and 914 are also said to have four (a reading not found in any data at
// hand). With the document out of reach we take the safe reading, four on the
// 913 and 914, eight on the 916, 917 and 946: a block of four written through
// eight latches leaves the other four cells as they are, since the latches
// hold 3FFFH again after each write (recalled; newer Microchip documents say so
// of their latches), while eight through four would leave half of each block
// unwritten. Every block is read back and verified either way. The PIC16F882
// family makes the same choice.
//
// Two calibration words, 2008H and 2009H (three tools), which the bulk erase
// is recalled to spare: read before the erase, compared after it and written
// back if they changed (Calibration::ReadAndRestore), never taken from a file.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): a program word, an ID location or a configuration word 3 ms
// (TPROG1), waited 4 ms; a data EEPROM byte 6 ms, waited 8 ms; each bulk erase
// 6 ms (TERA), waited 8 ms.
//
// Entering programming mode: the programming voltage before the supply (a
// tool's data). The public readings of Vpp: 10-13 V and 10-12 V.
//
// The configuration word, from gputils' headers: the fields of SmallPins.h
// (kTwelveBitFields; the clock on RA6/OSC2 and RA7/OSC1, MCLR on RE3), and
// DEBUG (12, clear: on).
//
// The checksum. DS41244's checksum section was not at hand; its table as a
// public programmer's device data lists it: program memory and the
// configuration word masked with 1FFFH; with CP on, the configuration word
// and the ID locations' low nibbles, no program memory; the calibration words
// never. Blank PIC16F917: FFFFH unprotected, 1FBEH protected.
#include "ChipTimed.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTprog1{WithMargin(3000), "DS41244 TPROG1 3 ms, as a public tool reads it"};
constexpr Time kEepromWrite{WithMargin(6000),
                            "DS41244: a data EEPROM byte 6 ms, as a public tool reads it"};
constexpr Time kTera{WithMargin(6000), "DS41244 TERA 6 ms, as a public tool reads it"};
using Steps = chip_timed::Procedures<kTera, kTprog1, kEepromWrite>;

constexpr Field kDebugger{"In-circuit debugger", 0, 0x1000, kOnWhenClear<0x1000>};

} // namespace

const Family kPic16F91x = Steps::VppFirst({
    .name = "PIC16F91X/946",
    .document = "Microchip DS41244",
    .implemented = {0x1FFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kTwelveBitFields<kDebugger>,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41244 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x1FFF}},
});

} // namespace korvex::families
