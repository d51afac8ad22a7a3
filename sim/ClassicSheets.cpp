// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated chips of the rest of the classic mid-range, each family from
// its own documents, independently of the programmer's device table and waits
// (SheetsAgreeTest compares the two). None of the ten programming documents
// was at hand: every fact below is a public reading of it, marked with where
// it comes from:
//   (tool)     a public programmer tool's reading, which cites the document's
//              page; checked against two other tools' device tables
//   (gputils)  gputils' processor headers and linker scripts
//   (recalled) recalled from the document, not confirmed
// No typical time was found for any of these families: each cycle needs the
// one figure the readings give, on a typical part and a worst-case one alike.
// Common to all: the device IDs with five revision bits (tool); the loads,
// reads and Increment Address of the classic mid-range; bulk erases timed by
// the chip at once, which with the counter in the configuration space take
// program memory, the ID locations and the configuration words, and never a
// calibration word after them (recalled: the tools never restore those);
// protected program words read 0000H (recalled).
#include "ChipSheets.h"
#include "ClassicCommands.h"
#include "Pic16F87xRule.h"

namespace korvex::sim {

namespace {

// A family whose writes and bulk erases the chip times, with four latches.
constexpr ChipFamily ChipTimed(CycleTimes times, uint16_t configBits, uint8_t calibrationWords) {
    return {
        .revisionMask = 0x001F,
        .latches = 4,
        .commands = pic12f6xx::kCommands,
        .times = times,
        .protection = {.cpBits = 0x0040, .cpShift = 6, .field = CpField::Single, .cpdBit = 0x0080},
        .configBits = {configBits, 0x3FFF},
        .calibrationWords = calibrationWords,
        .calibration = 0x1F9A,
        .bulkErase = BulkErase::AtOnce};
}

constexpr ChipFamily WithLatches(ChipFamily family, uint16_t latches) {
    family.latches = latches;
    return family;
}

// DS41204's and DS41244's times (tool, DS41204 page 14, DS41244 page 12): a
// write by either Begin Programming 3 ms (TPROG1, TPROG2), a data EEPROM byte
// 6 ms, each bulk erase 6 ms (TERA); TDIS after End Programming 100 us.
constexpr CycleTimes kThreeMs{.programming = OneFigure(Milliseconds(3)),
                              .eraseProgramming = OneFigure(Milliseconds(3)),
                              .eepromWrite = OneFigure(Milliseconds(6)),
                              .bulkErase = OneFigure(Milliseconds(6)),
                              .chipErase = OneFigure(Milliseconds(6)),
                              .discharge = Microseconds(100)};

} // namespace

// The PIC12F629/675 and 16F630/676 (DS41191):
//   one latch (tool); Begin Programming 001000 timed by the chip, 011000 by the
//     programmer until End Programming 001010 (tool, page 4);
//   CP in bit 7, CPD in bit 8 of the configuration word (gputils), bits 11:9
//     not implemented;
//   the factory's OSCCAL, a RETLW, in the last program word 03FFH (gputils'
//     linker script; XC8's guide), and its band-gap trim in bits 13:12 of the
//     configuration word (three tools): a bulk erase from the configuration
//     space takes both, as it takes everything else there (tools restore them
//     after every bulk erase of this family). A new chip holds 3480H and 10;
//     korvex-cli gives a new chip file values of its own;
//   times (tool): a write by 001000 3 ms (TPROG1; another tool reads 2.5 ms at
//     most), by 011000 2 ms (TPROG2), a data EEPROM byte 6 ms, each bulk erase
//     6 ms (TERA). The one reading of TDIS, 0.5 us, is below what this chip
//     resolves: it has none.
const ChipFamily kPic12F629{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic12f629::kCommands,
    .times = {.programming = OneFigure(Milliseconds(3)),
              .eraseProgramming = OneFigure(Milliseconds(3)),
              .eepromWrite = OneFigure(Milliseconds(6)),
              .bulkErase = OneFigure(Milliseconds(6)),
              .chipErase = OneFigure(Milliseconds(6)),
              .programmingByProgrammer = OneFigure(Milliseconds(2))},
    .protection = {.cpBits = 0x0080, .cpShift = 7, .field = CpField::Single, .cpdBit = 0x0100},
    .configBits = {0x31FF, 0x3FFF},
    .bulkErase = BulkErase::AtOnce,
    .osccal = true,
    .bandgapBits = 0x3000,
    .factoryOsccal = 0x3480,
    .factoryBandgap = 0x2000};

// The PIC12F683, 16F684, 16F688, 16F631, 16F677, 16F685, 16F687, 16F689 and
// 16F690 (DS41204): four latches (tool); DS41191's commands and Row Erase
// (tool, page 14); CP in bit 6, CPD in bit 7 (gputils); configuration bits
// 11:0 (gputils); one calibration word, 2008H (three tools; gputils' linker
// scripts for the 16F631-690). A new chip holds 1F9AH there, as one might.
const ChipFamily kPic12F6xx = ChipTimed(kThreeMs, 0x0FFF, 1);
// The PIC12F635, 16F636 and 16F639 (DS41204): WUREN in bit 12 too (gputils);
// two calibration words, 2008H and 2009H (tools).
const ChipFamily kPic12F6xxTwoWords = ChipTimed(kThreeMs, 0x1FFF, 2);

// The PIC12F609, 12F615 and 16F610 with one latch, the 16F616 with four
// (DS41284, tool, page 8): no data EEPROM; Begin Programming 011000 timed by
// the programmer until End Programming 001010, 3 ms (TPROG), TDIS 100 us; the
// bulk erase 6 ms (TERA); CP in bit 6, no CPD; configuration bits 9:0
// (gputils); one calibration word at 2008H (tools).
const ChipFamily kPic12F61xOneLatch{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic12f61x::kCommands,
    .times = {.programming = OneFigure(Milliseconds(3)),
              .eraseProgramming = OneFigure(Milliseconds(3)),
              .eepromWrite = OneFigure(Milliseconds(3)),
              .bulkErase = OneFigure(Milliseconds(6)),
              .chipErase = OneFigure(Milliseconds(6)),
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x0040, .cpShift = 6, .field = CpField::Single, .cpdBit = 0},
    .configBits = {0x03FF, 0x3FFF},
    .calibrationWords = 1,
    .calibration = 0x1F9A,
    .bulkErase = BulkErase::AtOnce};
const ChipFamily kPic12F61xFourLatches = WithLatches(kPic12F61xOneLatch, 4);

// The PIC16F785 (DS41237, tool, page 8): as DS41204's chips, with a write of
// 2.5 ms (TPROG1, TPROG2), configuration bits 11:0 (gputils) and two
// calibration words, 2008H and 2009H (tools).
const ChipFamily kPic16F785 = ChipTimed({.programming = OneFigure(Microseconds(2500)),
                                         .eraseProgramming = OneFigure(Microseconds(2500)),
                                         .eepromWrite = OneFigure(Milliseconds(6)),
                                         .bulkErase = OneFigure(Milliseconds(6)),
                                         .chipErase = OneFigure(Milliseconds(6)),
                                         .discharge = Microseconds(100)},
                                        0x0FFF, 2);

// The PIC16F916, 917 and 946 with eight latches (tool), the 913 and 914 with
// four, the safe reading of a count the one tool gives as eight (DS41244, tool,
// page 12): DS41204's commands and times, configuration bits 12:0 with DEBUG
// in bit 12 (gputils), two calibration words, 2008H and 2009H (tools).
const ChipFamily kPic16F91x = WithLatches(ChipTimed(kThreeMs, 0x1FFF, 2), 8);
const ChipFamily kPic16F91xFourLatches = ChipTimed(kThreeMs, 0x1FFF, 2);

// The PIC16F722-727 (DS41332, tool, page 13): no data EEPROM; eight latches;
// Begin Programming 001000 timed by the chip, 2.5 ms for program memory and
// the ID locations (TPINT), 5 ms for a configuration word; 011000 timed by the
// programmer until End Programming 001010, 2.1 ms (TPEXT), TDIS 100 us; the
// bulk erase 5 ms (TERAB); two configuration words, word 1 implementing bits
// 13:12, 10:8 and 6:0 and word 2 bits 5:4 (gputils; a tool's data: the others
// read as ones); CP in bit 6 of word 1, no CPD; two calibration words, 2009H
// and 200AH (tools).
const ChipFamily kPic16F72x{
    .revisionMask = 0x001F,
    .latches = 8,
    .commands = pic16f72x::kCommands,
    .times = {.programming = OneFigure(Microseconds(2500)),
              .eraseProgramming = OneFigure(Microseconds(2500)),
              .eepromWrite = OneFigure(Microseconds(2500)),
              .bulkErase = OneFigure(Milliseconds(5)),
              .chipErase = OneFigure(Milliseconds(5)),
              .programmingByProgrammer = OneFigure(Microseconds(2100)),
              .discharge = Microseconds(100),
              .configurationWord = OneFigure(Milliseconds(5))},
    .protection = {.cpBits = 0x0040, .cpShift = 6, .field = CpField::Single, .cpdBit = 0},
    .configWords = 2,
    .configBits = {0x377F, 0x0030},
    .calibrationWords = 2,
    .calibration = 0x1F9A,
    .bulkErase = BulkErase::AtOnce};

// The PIC16F73, 74, 76 and 77 (DS30324, tool, page 4): no data EEPROM; two
// latches (the tool that cites the document; two others write one word at a
// time, which two latches that are empty again after each write allow);
// Begin Programming 001000 timed by the programmer until End Programming
// 001110, 1 ms (TPROG); the bulk erase 30 ms (TERA); CP in bit 4, no CPD;
// configuration bits 6 and 4:0 (gputils). No reading gives a TDIS.
const ChipFamily kPic16F7x{
    .revisionMask = 0x001F,
    .latches = 2,
    .commands = pic16f7x::kCommands,
    .times = {.programming = OneFigure(Milliseconds(1)),
              .eraseProgramming = OneFigure(Milliseconds(1)),
              .eepromWrite = OneFigure(Milliseconds(1)),
              .bulkErase = OneFigure(Milliseconds(30)),
              .chipErase = OneFigure(Milliseconds(30))},
    .protection = {.cpBits = 0x0010, .cpShift = 4, .field = CpField::Single, .cpdBit = 0},
    .configBits = {0x005F, 0x3FFF},
    .bulkErase = BulkErase::AtOnce};

// The PIC16F716 (DS40245, tool, page 5): no data EEPROM; four latches; Begin
// Programming 011000 timed by the programmer until End Programming 001110,
// 2 ms (TPROG), TDIS 100 us; the bulk erase 6 ms (TERA); CP in bit 13, no
// CPD; configuration bits 13, 7:6 and 3:0 (gputils).
const ChipFamily kPic16F716{
    .revisionMask = 0x001F,
    .latches = 4,
    .commands = pic16f716::kCommands,
    .times = {.programming = OneFigure(Milliseconds(2)),
              .eraseProgramming = OneFigure(Milliseconds(2)),
              .eepromWrite = OneFigure(Milliseconds(2)),
              .bulkErase = OneFigure(Milliseconds(6)),
              .chipErase = OneFigure(Milliseconds(6)),
              .discharge = Microseconds(100)},
    .protection = {.cpBits = 0x2000, .cpShift = 13, .field = CpField::Single, .cpdBit = 0},
    .configBits = {0x20CF, 0x3FFF},
    .bulkErase = BulkErase::AtOnce};

// The PIC16F84 without the A (DS30262, as the PIC16F84A's sheet has it, with
// the older part's times): no device ID word (tools; gputils' linker script
// has no device ID section), so 2006H reads 3FFFH; a program word's
// erase/write 10 ms, a data EEPROM byte 20 ms (tool; another reads 10 ms, the
// longer is taken), the bulk erases and the code-protect procedure 10 ms
// (tools).
const ChipFamily kPic16F84{
    .revisionMask = 0x0000,
    .latches = 1,
    .commands = pic16f84a::kCommands,
    .times = {.programming = OneFigure(Milliseconds(10)),
              .eraseProgramming = OneFigure(Milliseconds(10)),
              .eepromWrite = OneFigure(Milliseconds(20)),
              .bulkErase = OneFigure(Milliseconds(10)),
              .chipErase = OneFigure(Milliseconds(10))},
    .protection = {.cpBits = 0x3FF0, .cpShift = 4, .field = CpField::Single, .cpdBit = 0x0010},
    .rule = Pic16F84aRule,
    .bulkEraseInConfigSpace = memories::kProgram | memories::kIdLocations};

// The PIC16F627 and 628 without the A (DS30034, tool, page 4): one latch; the
// PIC16F84A's command set, bulk erases armed for the next Begin command and
// its code-protect disable procedure, which takes the data EEPROM too (tool);
// Begin Programming Only 011000 timed by the chip, 8 ms; Begin Erase
// Programming 001000 an erase and a write, 5 + 8 ms, for a data EEPROM byte
// too; the bulk erases and the code-protect procedure 10 ms (a second tool's
// figure, the longer); CP1:CP0 in bits 13:12, repeated in 11:10 (the chip
// reads 13:12): 00 all, 01 from 0200H, 10 from 0400H, 11 none; CPD in bit 8;
// bit 9 not implemented (gputils).
const ChipFamily kPic16F62x{
    .revisionMask = 0x001F,
    .latches = 1,
    .commands = pic16f62x::kCommands,
    .times = {.programming = OneFigure(Milliseconds(8)),
              .eraseProgramming = OneFigure(Milliseconds(13)),
              .eepromWrite = OneFigure(Milliseconds(13)),
              .bulkErase = OneFigure(Milliseconds(10)),
              .chipErase = OneFigure(Milliseconds(10))},
    .protection = {.cpBits = 0x3C00, .cpShift = 12, .field = CpField::FromFixed, .cpdBit = 0x0100},
    .rule = Pic16F84aRule,
    .configBits = {0x3DFF, 0x3FFF}};

} // namespace korvex::sim
