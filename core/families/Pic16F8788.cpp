// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F87 and PIC16F88, from Microchip DS39607 (PIC16F87/88 flash memory
// programming), with the sequences of ProgrammerTimed.h: four write latches,
// two configuration words (2007H and 2008H), each written on its own. There is
// no calibration word, no OSCCAL and no band-gap bits to keep: the internal
// oscillator's tuning is a register (OSCTUNE), not a word of the chip's
// memories.
//
// Waits. The copy of DS39607 at hand showed its first page only, so its timing
// table was not seen: the times are the best supported ones, not confirmed from
// the document. An externally timed write needs at least 1 ms (TPROG1, as
// public programmer tools read DS39607); a bulk erase (TPROG3) and the chip
// erase (TPROG4) 10 ms, as one public tool reads the document (another waits
// 2 ms and 8 ms; the longer waits are kept). Each is one figure, waited with
// the margin: 2 ms, 13 ms and 13 ms; End Programming is followed by TDIS
// (ProgrammerTimed.h). Entering programming mode raises
// the supply first, as DS39607 and the tools do; whether the document offers
// the programming voltage first for a chip with MCLR off was not found.
//
// Configuration word 2 (2008H), from the data sheet DS30487: FCMEN (bit 0,
// fail-safe clock monitor) and IESO (bit 1, two-speed start-up); bits 13:2 are
// not implemented. WRT1:WRT0 of word 1 protect 0000H-00FFH, -07FFH or -0FFFH;
// CCP1 is on RB0 or RB3.
//
// The checksum, from DS39607's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory,
// configuration word 1 masked with 3FFFH and word 2 with 0003H; with CP on,
// program memory left out and the ID locations' low nibbles added. It gives
// the blank-chip checksums a public programmer's device data lists for the
// PIC16F88: 3002H unprotected, 5004H protected.
#include "Families.h"
#include "ProgrammerTimed.h"

namespace korvex::families {

namespace {

using namespace programmer_timed;

constexpr Time kTprog1{WithMargin(1000), "DS39607 TPROG1: at least 1 ms, as public tools read it"};
constexpr Time kTprog3{WithMargin(10000), "DS39607 TPROG3 10 ms, as a public tool reads it"};
constexpr Time kTprog4{WithMargin(10000), "DS39607 TPROG4 10 ms, as a public tool reads it"};
using Steps = Procedures<kTprog1, kTprog3, kTprog4>;

constexpr Setting kWriteProtection[] = {
    {0x0600, "off"},
    {0x0000, "protected {range}", 0, {}, {.fixed = 0x0FFF}},
    {0x0200, "protected {range}", 0, {}, {.fixed = 0x07FF}},
    {0x0400, "protected {range}", 0, {}, {.fixed = 0x00FF}},
};
constexpr Setting kCcp1[] = {{0x1000, "RB0"}, {0, "RB3"}};

constexpr Field kSecondWord[] = {
    {"Fail-safe clock monitor", 1, 0x0001, kOnWhenSet<0x0001>},
    {"Two-speed start-up", 1, 0x0002, kOnWhenSet<0x0002>},
};
constexpr auto kFields = Join(kFirstWordFields<kWriteProtection, kCcp1>, kSecondWord);

} // namespace

const Family kPic16F8788 = OnClassicMap<Steps>({
    .name = "PIC16F87/88",
    .document = "Microchip DS39607",
    .implemented = {0x3FFF, 0x0003, 0x3FFF, 0x3FFF},
    .fields = kFields,
    .checksum = {.source = "DS39607 checksum section (not at hand)",
                 .configMask = {0x3FFF, 0x0003}},
});

} // namespace korvex::families
