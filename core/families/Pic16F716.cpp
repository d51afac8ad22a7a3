// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F716, from Microchip DS40245 (PIC16F716 memory programming). No
// data EEPROM, no calibration, no MCLRE bit and no internal oscillator. With
// the sequences of BulkErase.h:
//   erase    Load Configuration, Bulk Erase Program Memory (001001), timed by
//            the chip: program memory and the configuration word; a new entry
//            into programming mode;
//   a block  four words into the latches (the counter's low two bits choose),
//            Begin Programming (011000), timed by the programmer, the wait,
//            End Programming (001110), TDIS;
//   config   Load Configuration, increments to 2007H, Load Data for Program
//            Memory, Begin Programming, the wait, End Programming, TDIS.
//
// The copy of DS40245 was not at hand: every fact here is a public reading.
// The commands, the four latches and the times as a public programmer tool
// cites them ("DS40245B page 5"), checked against two other tools' device
// tables; the size and the configuration bits from gputils' p16f716.inc. One
// tool's data asks to read the chip's errata (DS80184 by another's data) for
// the part's revisions; nothing there was at hand.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): Begin Programming 2 ms (TPROG), waited 3 ms; the bulk erase 6 ms
// (TERA), waited 8 ms; TDIS after End Programming 100 us (kDischarge).
//
// Entering programming mode: Vpp 11 to 13.5 V, the supply first (two tools);
// the chip has no MCLRE bit and cannot run at once.
//
// The configuration word, from gputils' header: FOSC1:FOSC0 (bits 1:0), WDTE
// (2), PWRTE (3, clear: on), BOREN (6), BORV (7: 2.5 V or 4.0 V), CP (13,
// clear: program memory protected); the other bits are not implemented.
//
// The checksum. DS40245's checksum section was not at hand; its table as a
// public programmer's device data lists it: program memory and the
// configuration word masked with 20CFH; with CP on, the configuration word
// and the ID locations' low nibbles, no program memory. Blank: 18CFH
// unprotected, 199EH protected.
#include "BulkErase.h"
#include "Families.h"

namespace korvex::families {

namespace {

constexpr Time kTprog{WithMargin(2000), "DS40245 TPROG 2 ms, as a public tool reads it"};
constexpr const auto& kWrite =
    bulk_erase::kEndedWrite<classic::kBeginProgrammingOnly, classic::kEndProgramming001110, kTprog>;
constexpr Time kTera{WithMargin(6000), "DS40245 TERA 6 ms, as a public tool reads it"};

constexpr Setting kBrownOutVoltage[] = {{0x0000, "2.5 V"}, {0x0080, "4.0 V"}};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0003, kRcOscillators},
    {"Watchdog timer", 0, 0x0004, kOnWhenSet<0x0004>},
    {"Power-up timer", 0, 0x0008, kOnWhenClear<0x0008>},
    {"Brown-out reset", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Brown-out reset voltage", 0, 0x0080, kBrownOutVoltage},
    {"Code protection", 0, 0x2000, kAllProtectedWhenClear<0x2000>},
};

} // namespace

const Family kPic16F716 = bulk_erase::WithoutEeprom<kTera>({
    .name = "PIC16F716",
    .document = "Microchip DS40245",
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .implemented = {0x20CF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS40245 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x20CF}},
});

} // namespace korvex::families
