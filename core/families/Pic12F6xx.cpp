// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC12F683, 16F684, 16F688, 16F631, 16F677, 16F685, 16F687, 16F689,
// 16F690, 12F635, 16F636 and 16F639, from Microchip DS41204 (PIC12F6XX/16F6XX
// memory programming), with the sequences of ChipTimed.h: the write latches
// are the device's (four, DeviceTable.h); Begin Programming (001000), timed
// by the chip, writes them without an erase; Bulk Erase Program Memory
// (001001) and Bulk Erase Data Memory (001011) erase at once, timed by the
// chip. DS41204 also has a Begin Programming timed by the programmer (011000,
// ended by End Programming 001010) and Row Erase Program Memory (010001, 16
// words), which we do not use.
//
// What was at hand of DS41204: its first page (in a public copy), which names
// the twelve devices, one supply for Vdd (5.0 V) and one for Vpp (12.0 V), and
// the regions Program/Verify mode handles each on its own: program memory,
// data memory, the user IDs, the Calibration Word and the Configuration Word.
// The rest are public readings: the command codes, the times and their pages
// as a public programmer tool cites them ("DS41204H page 14" for the times,
// page 12 for the entry), checked against two other tools' device tables;
// the sizes and configuration bits from gputils' headers and linker scripts.
// The PIC12F635, 16F636 and 16F639 are DS41204's too (its first page and two
// tools), not the PIC16F785's document.
//
// Calibration words: one at 2008H on the PIC12F683, 16F684, 16F688, 16F631,
// 16F677 and 16F685-690; two, 2008H and 2009H, on the 12F635, 16F636 and
// 16F639 (three tools; gputils' linker scripts name `.calib` at 2008H for the
// 16F631/677/685/687/689/690; DS41204's first page names the Calibration Word
// for all twelve). Public tools disagree on whether the 16F631 and 677 have
// one: every reading found here gives them the word at 2008H, and none says
// they have none. The safe reading either way is to treat 2008H as theirs:
// read before the erase, compared after it, written back if it changed, never
// taken from a file; on a part without one it costs one read and does nothing.
// The bulk erase is recalled to spare the calibration words (public tools
// never restore them on this family); they are checked all the same
// (Calibration::ReadAndRestore).
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): a program word, an ID location or a configuration word 3 ms
// (TPROG1), waited 4 ms; a data EEPROM byte 6 ms, waited 8 ms; each bulk erase
// 6 ms (TERA), waited 8 ms.
//
// Entering programming mode: the programming voltage before the supply (a
// tool's data: "Vpp before Vdd", with Vdd first allowed in a limited way): a
// chip configured for the internal oscillator with MCLR off runs its program
// as soon as it has its supply. The public readings of Vpp: 10-13 V, 12.0 V
// nominal (the first page).
//
// The configuration word, from gputils' headers: the fields of SmallPins.h
// (kTwelveBitFields); on the 12F635, 16F636 and 16F639 also WUREN (12, clear:
// wake-up and reset on), a family value of its own for that bit.
//
// The checksum. DS41204's checksum section was not at hand; its table as a
// public programmer's device data lists it: program memory and the
// configuration word masked with 0FFFH (1FFFH on the parts with WUREN); with
// CP on, the configuration word and the ID locations' low nibbles, no program
// memory; the calibration words never. Blank PIC12F683: 07FFH unprotected,
// 17BEH protected; PIC16F636: 17FFH and 37BEH.
#include "ChipTimed.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTprog1{WithMargin(3000), "DS41204 TPROG1 3 ms, as a public tool reads it"};
constexpr Time kEepromWrite{WithMargin(6000),
                            "DS41204: a data EEPROM byte 6 ms, as a public tool reads it"};
constexpr Time kTera{WithMargin(6000), "DS41204 TERA 6 ms, as a public tool reads it"};
using Steps = chip_timed::Procedures<kTera, kTprog1, kEepromWrite>;

constexpr Setting kWakeUpReset[] = {{0x0000, "wake-up and reset"},
                                    {0x1000, "wake-up and continue"}};
constexpr Field kWakeUp{"Wake-up", 0, 0x1000, kWakeUpReset};

} // namespace

const Family kPic12F6xx = Steps::VppFirst({
    .name = "PIC12F6XX/16F6XX",
    .document = "Microchip DS41204",
    .implemented = {0x0FFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kTwelveBitFields<>,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41204 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x0FFF}},
});

const Family kPic12F6xxWakeUp = Steps::VppFirst({
    .name = "PIC12F6XX/16F6XX with WUREN",
    .document = "Microchip DS41204",
    .implemented = {0x1FFF, 0x3FFF, 0x3FFF, 0x3FFF},
    .fields = kTwelveBitFields<kWakeUp>,
    .calibration = Calibration::ReadAndRestore,
    .checksum = {.source = "DS41204 checksum table (not at hand; as public device data lists it)",
                 .configMask = {0x1FFF}},
});

} // namespace korvex::families
