// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12F609, 12F615, 16F610 and 16F616, from Microchip DS41284
// (PIC12F6XX/16F61X memory programming). No data EEPROM. With the sequences
// of BulkErase.h:
//   erase    Load Configuration, Bulk Erase Program Memory (001001), timed by
//            the chip: program memory, the ID locations and the configuration
//            word; a new entry into programming mode;
//   a write  the latches loaded (one on the PIC12F609, 12F615 and 16F610, four
//            on the 16F616: DeviceTable.h), Begin Programming (011000), timed
//            by the programmer, the wait, End Programming (001010), TDIS.
// DS41284 also has Row Erase Program Memory (010001), which a public tool
// reads as not working on the PIC12F615; we do not use it.
//
// The copy of DS41284 was not at hand: every fact here is a public reading.
// The commands and times as a public programmer tool cites them ("DS41284E
// page 8"), checked against two other tools' device tables; the sizes and the
// configuration bits from gputils' headers and linker scripts. The write
// latches, one or four, are that tool's reading (no other was found).
//
// The calibration word at 2008H (three tools), which the bulk erase is
// recalled to spare: read before the erase, compared after it and written
// back if it changed (Calibration::ReadAndRestore), never taken from a file.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): Begin Programming 3 ms (TPROG), waited 4 ms; the bulk erase
// 6 ms (TERA), waited 8 ms; TDIS after End Programming 100 us (kDischarge).
//
// Entering programming mode: one tool's data has the supply first for this
// family, but these chips have an internal oscillator and an MCLR that can be
// turned off, so a chip configured so runs its program as soon as it has its
// supply: we raise the programming voltage first where the adapter can, as
// for the family's 8- and 14-pin siblings.
//
// The configuration word, from gputils' headers: FOSC2:FOSC0 (bits 2:0),
// WDTE (3), PWRTE (4, clear: on), MCLRE (5), CP (6, clear: program memory
// protected), IOSCFS (7: the internal oscillator at 4 or 8 MHz),
// BOREN1:BOREN0 (9:8; 01 has no symbol).
//
// The checksum, from Table 6-1 of DS41396A (page 22), the later memory
// programming document of these parts and the PIC12F617 (DS41284's own table
// was not at hand): program memory and the configuration word masked with
// 03FFH; with CP on, the configuration word and the ID locations' low
// nibbles, no program memory; the calibration word never. Blank: FFFFH on the
// 1K-word parts, FBFFH on the PIC16F616; protected 03BEH. The table's
// protected figures for the 2K-word parts repeat the 1K-word parts' (their ID
// locations hold FFFFH, not the part's own unprotected checksum).
#include "BulkErase.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTprog{WithMargin(3000), "DS41284 TPROG 3 ms, as a public tool reads it"};
constexpr const auto& kWrite =
    bulk_erase::kEndedWrite<classic::kBeginProgrammingOnly, classic::kEndProgramming001010, kTprog>;
constexpr Time kTera{WithMargin(6000), "DS41284 TERA 6 ms, as a public tool reads it"};

constexpr Setting kOscillatorSpeed[] = {{0x0000, "4 MHz"}, {0x0080, "8 MHz"}};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0007, kOscPinOscillators},
    {"Watchdog timer", 0, 0x0008, kOnWhenSet<0x0008>},
    {"Power-up timer", 0, 0x0010, kOnWhenClear<0x0010>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Code protection", 0, 0x0040, kAllProtectedWhenClear<0x0040>},
    {"Internal oscillator", 0, 0x0080, kOscillatorSpeed},
    {"Brown-out reset", 0, 0x0300, kBrownOutOnOff},
};

} // namespace

const Family kPic12F61x = bulk_erase::WithoutEeprom<kTera>({
    .name = "PIC12F6XX/16F61X",
    .document = "Microchip DS41284",
    .needsVppFirst = true,
    .writeProgram = kWrite,
    .writeConfiguration = kWrite,
    .implemented = {0x03FF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41396A Table 6-1 (page 22)", .configMask = {0x03FF}},
});

} // namespace korvex::families
