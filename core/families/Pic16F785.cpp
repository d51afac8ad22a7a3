// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F785, from Microchip DS41237 (PIC16F785/HV785 memory programming),
// with the sequences of ChipTimed.h: four write latches (DeviceTable.h);
// Begin Programming (001000), timed by the chip, writes them without an
// erase; Bulk Erase Program Memory (001001) and Bulk Erase Data Memory
// (001011) erase at once, timed by the chip. DS41237 also has a Begin
// Programming timed by the programmer (011000, ended by End Programming
// 001010) and Row Erase Program Memory (010001), which we do not use.
//
// The copy of DS41237 was not at hand: every fact here is a public reading.
// The commands, the latches and the times as a public programmer tool cites
// them ("DS41237D page 8"), checked against two other tools' device tables;
// the sizes and the configuration bits from gputils' p16f785.inc and its
// linker script.
//
// Two calibration words, 2008H and 2009H (three tools), which the bulk erase
// is recalled to spare: read before the erase, compared after it and written
// back if they changed (Calibration::ReadAndRestore), never taken from a file.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): a program word, an ID location or a configuration word 2.5 ms
// (TPROG1), waited 4 ms; a data EEPROM byte 6 ms, waited 8 ms; each bulk
// erase 6 ms (TERA), waited 8 ms.
//
// Entering programming mode: the programming voltage before the supply (a
// tool's data). The public readings of Vpp disagree (10-12 V and 12-14 V):
// 12 V satisfies both.
//
// The configuration word, from gputils' header: the fields of SmallPins.h
// (kTwelveBitFields), bits 11:0.
//
// The checksum. DS41237's checksum section was not at hand; its table as a
// public programmer's device data lists it: program memory and the
// configuration word masked with 0FFFH; with CP on, the configuration word
// and the ID locations' low nibbles, no program memory; the calibration words
// never. Blank: 07FFH unprotected, 173EH with CP and CPD on.
#include "ChipTimed.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTprog1{WithMargin(2500), "DS41237 TPROG1 2.5 ms, as a public tool reads it"};
constexpr Time kEepromWrite{WithMargin(6000),
                            "DS41237: a data EEPROM byte 6 ms, as a public tool reads it"};
constexpr Time kTera{WithMargin(6000), "DS41237 TERA 6 ms, as a public tool reads it"};
using Steps = chip_timed::Procedures<kTera, kTprog1, kEepromWrite>;

} // namespace

const Family kPic16F785 = Steps::VppFirst({
    .name = "PIC16F785",
    .document = "Microchip DS41237",
    .implemented = {0x0FFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kTwelveBitFields<>,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41237 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x0FFF}},
});

} // namespace korvex::families
