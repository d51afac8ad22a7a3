// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12F629/675 and PIC16F630/676, from Microchip DS41191 (PIC12F629/675/
// PIC16F630/676 EEPROM memory programming), one word at a time, with the
// sequences of ChipTimed.h: Load Configuration, Bulk Erase Program Memory
// (001001) and Bulk Erase Data Memory (001011), each timed by the chip; each
// cell loaded and written by Begin Programming (001000), timed by the chip,
// without an erase. DS41191 also has a Begin Programming timed by the
// programmer (011000, ended by End Programming 001010), which we do not use.
//
// The copy of DS41191 was not at hand. Every fact below is a public reading
// of it: the command codes and their pages as a public programmer tool cites
// them (Load Configuration "DS41191B page 4"), checked against two other
// tools' device tables; the memory map and the configuration bits from
// gputils' p12f629.inc, p12f675.inc, p16f630.inc, p16f676.inc and their
// linker scripts (the OSCCAL word's `.oscval` section at 03FFH); Microchip's
// XC8 user's guide ("Oscillator Calibration Constants") for the OSCCAL word.
//
// The factory calibration, which this family alone keeps where the bulk
// erase takes it (the calibration policy is data: `factory` below; the jobs
// keep it, jobs/FactoryCalibration.h):
//   - the last program word, 03FFH, holds the factory's OSCCAL value as a
//     RETLW 34xxH (XC8's guide: a RETLW at the top of program memory, lost on
//     reprogramming; gputils' linker script; a tool's data: opcode mask 3C00H,
//     opcode 3400H);
//   - bits 13:12 of the configuration word, BG1:BG0, are the factory's
//     band-gap trim (three tools' data: mask 3000H; the data sheet's note, as
//     quoted publicly, says they must be read and saved before an erase).
// The bulk erase from the configuration space takes both, with program
// memory, the ID locations and the rest of the configuration word (public
// tools restore both after every bulk erase of this family and of no other).
// So they are read first, and written back: the OSCCAL word as a program word,
// the band-gap bits with the configuration word, which is written once, last.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): a program word or the configuration word 3 ms (TPROG1: one tool
// reads 3 ms, another 2.5 ms at most: the longer is taken), waited 4 ms; a
// data EEPROM byte 6 ms, waited 8 ms; each bulk erase 6 ms (TERA), waited
// 8 ms.
//
// Entering programming mode: the programming voltage before the supply (two
// tools' device data): a chip configured for the internal oscillator with
// GP3/MCLR as an input runs its program as soon as it has its supply. An
// adapter that switches Vdd apart gives it; one whose run line raises the
// supply and releases MCLR together cannot, and the doctor says so. The
// public readings of the programming voltage disagree (9.0-13.5 V and
// 12.75-13.5 V): a 13 V adapter is inside both.
//
// The configuration word, from gputils' headers: FOSC2:FOSC0 (bits 2:0; 100
// and 101 the internal oscillator), WDTE (3), PWRTE (4, clear: on), MCLRE (5,
// clear: GP3 is an input and MCLR is tied to VDD inside), BOREN (6), CP (7,
// clear: program memory protected), CPD (8, clear: the data EEPROM
// protected); bits 11:9 are not implemented; BG1:BG0 in 13:12 have no symbol.
// Protected cells read as zeros (recalled); whether the OSCCAL word still
// reads through code protection is not settled (XC8's guide says it is never
// protected): we take the safe reading, that it reads as zeros like the rest,
// so a protected chip's OSCCAL must come from the log or --osccal.
//
// The checksum, from DS41191 section 4.3 and its Table 4-1 (page 20 of the
// copy read, whose table rows are those a public programmer's device data
// lists): program memory up to 03FEH, and the configuration word masked with
// 01FFH; with CP on, the configuration word and the ID locations' low nibbles,
// no program memory. The document already leaves out the factory's cells, as
// Korvex's rule does: the OSCCAL word at 03FFH is past the sum, and the mask
// leaves out the band-gap bits. Blank: BE00H unprotected, BF7FH protected.
#include "ChipTimed.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTprog1{WithMargin(3000), "DS41191 TPROG1 3 ms, as a public tool reads it"};
constexpr Time kEepromWrite{WithMargin(6000),
                            "DS41191: a data EEPROM byte 6 ms, as public tools read it"};
constexpr Time kTera{WithMargin(6000), "DS41191 TERA 6 ms, as public tools read it"};
using Steps = chip_timed::Procedures<kTera, kTprog1, kEepromWrite>;

constexpr Setting kBandGap[] = {{0x0000, "00 (the factory's trim)"},
                                {0x1000, "01 (the factory's trim)"},
                                {0x2000, "10 (the factory's trim)"},
                                {0x3000, "11 (the factory's trim, or erased)"}};

constexpr Field kFields[] = {
    kOscillatorField,
    kWatchdogField,
    kPowerUpField,
    kMclrField,
    {"Brown-out detect", 0, 0x0040, kOnWhenSet<0x0040>},
    {"Code protection", 0, 0x0080, kAllProtectedWhenClear<0x0080>},
    {"Data EEPROM protection", 0, 0x0100, kEepromProtectedWhenClear<0x0100>},
    {"Band-gap calibration", 0, 0x3000, kBandGap},
};

} // namespace

const Family kPic12F629 = Steps::VppFirst({
    .name = "PIC12F629/675, PIC16F630/676",
    .document = "Microchip DS41191",
    .implemented = {0x31FF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .factory = {.osccal = true, .configBits = 0x3000},
    .checksum = {.source = "DS41191 section 4.3, Table 4-1 (page 20)", .configMask = {0x01FF}},
});

} // namespace korvex::families
