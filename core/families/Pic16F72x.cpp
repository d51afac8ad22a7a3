// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F722, 723, 724, 726 and 727, from Microchip DS41332 (PIC16F72X/
// PIC16LF72X memory programming). No data EEPROM; two configuration words
// (2007H and 2008H) and two calibration words after them (2009H and 200AH).
//   erase    Load Configuration, Bulk Erase Program Memory (001001), timed by
//            the chip: program memory, the ID locations and both
//            configuration words; a new entry into programming mode;
//   a block  eight words into the latches, Begin Programming (001000), timed
//            by the chip, without an erase;
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Programming, the configuration word's
//            longer wait.
// DS41332 also has a Begin Programming timed by the programmer (011000), Row
// Erase Program Memory (010001, 32 words), Reset Address (010110) and a
// low-voltage key; we use none of them.
//
// The copy of DS41332 was not at hand: every fact here is a public reading.
// The commands, the eight latches and the times as a public programmer tool
// cites them ("DS41332D page 13"), checked against two other tools' device
// tables; the sizes and the configuration bits from gputils' headers (and a
// tool's data: the unimplemented bits of word 1, 0880H, and of word 2, 3FCFH,
// read as ones). The PIC16LF72X (other IDs, no VCAP) are not in the table.
//
// Waits, each a single public figure waited with the margin (WithMargin,
// Family.h): Begin Programming of program memory or an ID location 2.5 ms
// (TPINT), waited 4 ms; of a configuration word 5 ms, waited 7 ms; the bulk
// erase 5 ms (TERAB), waited 7 ms.
//
// The calibration words, which the bulk erase is recalled to spare: read
// before the erase, compared after it and written back if they changed
// (Calibration::ReadAndRestore), never taken from a file.
//
// The programming voltage: 8.0 to 9.0 V (two tools' data; a third warns that
// 12 V can damage these parts). An adapter that raises the usual 12 to 13 V on
// MCLR must not be used: the doctor, the program and erase notes and the line
// test say so (`vpp`). Entering programming mode: the programming voltage
// before the supply (a tool's data).
//
// The configuration words, from gputils' headers. Word 1: FOSC2:FOSC0 (bits
// 2:0, the clock on RA6/OSC2 and RA7/OSC1), WDTE (3), PWRTE (4, clear: on),
// MCLRE (5, RE3/MCLR), CP (6), BOREN1:BOREN0 (9:8; 01 has no symbol), BORV
// (10: 2.5 V or 1.9 V), PLLEN (12: the internal oscillator at 16 MHz or
// 500 kHz), DEBUG (13, clear: on); bits 7 and 11 are not implemented. Word 2:
// VCAPEN1:VCAPEN0 (bits 5:4), the pin of the core regulator's capacitor.
//
// The checksum. DS41332's checksum section was not at hand, and no public
// reading of its table holds together (one tool's figures for the PIC16F727,
// F85FH blank, fit no mask, and that tool leaves them unused): the rule its
// family's documents share is taken, program memory and each configuration
// word masked with its implemented bits (377FH, 0030H); with CP on, the
// configuration words and the ID locations' low nibbles, no program memory;
// the calibration words at 2009H-200AH never.
#include "BulkErase.h"
#include "ChipTimed.h"
#include "Families.h"
#include "SmallPins.h"

namespace korvex::families {

namespace {

constexpr Time kTpint{WithMargin(2500), "DS41332 TPINT 2.5 ms, as a public tool reads it"};
constexpr Time kTpintConfig{
    WithMargin(5000), "DS41332 TPINT of a configuration word 5 ms, as a public tool reads it"};
constexpr Time kTerab{WithMargin(5000), "DS41332 TERAB 5 ms, as a public tool reads it"};

constexpr Step kWrite[] = {Send(classic::kBeginProgramming), WaitFor(kTpint)};
constexpr Step kWriteConfiguration[] = {Send(classic::kBeginProgramming), WaitFor(kTpintConfig)};

constexpr Setting kBrownOutVoltage[] = {{0x0000, "2.5 V"}, {0x0400, "1.9 V"}};
constexpr Setting kPll[] = {{0x1000, "on (the internal oscillator at 16 MHz)"},
                            {0x0000, "off (500 kHz)"}};
constexpr Setting kRegulatorCapacitor[] = {{0x0000, "on RA0"},
                                           {0x0010, "on RA5"},
                                           {0x0020, "on RA6"},
                                           {0x0030, "none (every VCAP pin function off)"}};

constexpr Field kFields[] = {
    {"Oscillator", 0, 0x0007, kInternalOscillators<0x0004>},
    {"Watchdog timer", 0, 0x0008, kOnWhenSet<0x0008>},
    {"Power-up timer", 0, 0x0010, kOnWhenClear<0x0010>},
    {"MCLR pin", 0, 0x0020, kMclrPin},
    {"Code protection", 0, 0x0040, kAllProtectedWhenClear<0x0040>},
    {"Brown-out reset", 0, 0x0300, kBrownOutOnOff},
    {"Brown-out reset voltage", 0, 0x0400, kBrownOutVoltage},
    {"PLL", 0, 0x1000, kPll},
    {"In-circuit debugger", 0, 0x2000, kOnWhenClear<0x2000>},
    {"Regulator capacitor", 1, 0x0030, kRegulatorCapacitor},
};

} // namespace

const Family kPic16F72x = bulk_erase::WithoutEeprom<kTerab>({
    .name = "PIC16F72X",
    .document = "Microchip DS41332",
    .needsVppFirst = true,
    .writeProgram = kWrite,
    .writeConfiguration = kWriteConfiguration,
    .writeId = kWrite,
    .implemented = {0x377F, 0x0030, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .calibration = Calibration::ReadAndRestore,
    .vpp = {.lowMv = 8000, .highMv = 9000},
    .checksum = {.source = "DS41332 checksum section (not at hand)",
                 .configMask = {0x377F, 0x0030}},
});

} // namespace korvex::families
