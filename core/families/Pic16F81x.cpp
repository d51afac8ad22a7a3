// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F818 and PIC16F819, from Microchip DS39603 (PIC16F818/819 flash
// memory programming), with the sequences of ProgrammerTimed.h: the commands
// and sequences of the PIC16F87/88, four write latches, one configuration word.
// There is no calibration word, no OSCCAL and no band-gap bits to keep (the
// internal oscillator is tuned through a register, OSCTUNE).
//
// Waits. DS39603 itself was not at hand: the times are the best supported ones,
// not confirmed from the document, as public programmer tools read it: an
// externally timed write at least 1 ms (TPROG1), a bulk erase 2 ms (TPROG3),
// the chip erase 8 ms (TPROG4). Each is one figure, waited with the margin:
// 2 ms, 3 ms and 10 ms; End Programming is followed by TDIS (ProgrammerTimed.h).
// The supply is raised first, as the tools do.
//
// The configuration word, from the data sheet DS39598, is laid out as the
// PIC16F87/88's first word; CCP1 is on RB2 or RB3; WRT1:WRT0 protect
// 0000H-01FFH, -03FFH and (PIC16F819 only, as gputils' headers define it)
// -05FFH.
//
// The checksum, from DS39603's checksum section, which the copy at hand did
// not show: what public sources agree on is used: program memory and the
// configuration word masked with 3FFFH; with CP on, program memory left out
// and the ID locations' low nibbles added. It gives the blank-chip checksums a
// public programmer's device data lists for the PIC16F819: 37FFH
// unprotected, 57FEH protected.
#include "Families.h"
#include "ProgrammerTimed.h"

namespace korvex::families {

namespace {

using namespace programmer_timed;

constexpr Time kTprog1{WithMargin(1000), "DS39603 TPROG1: at least 1 ms, as public tools read it"};
constexpr Time kTprog3{WithMargin(2000), "DS39603 TPROG3 2 ms, as public tools read it"};
constexpr Time kTprog4{WithMargin(8000), "DS39603 TPROG4 8 ms, as public tools read it"};
using Steps = Procedures<kTprog1, kTprog3, kTprog4>;

constexpr Setting kWriteProtection[] = {
    {0x0600, "off"},
    {0x0000, "protected {range}", 0, {}, {.fixed = 0x05FF}, 2048},
    {0x0200, "protected {range}", 0, {}, {.fixed = 0x03FF}},
    {0x0400, "protected {range}", 0, {}, {.fixed = 0x01FF}},
};
constexpr Setting kCcp1[] = {{0x1000, "RB2"}, {0, "RB3"}};

constexpr const auto& kFields = kFirstWordFields<kWriteProtection, kCcp1>;

} // namespace

const Family kPic16F81x = OnClassicMap<Steps>({
    .name = "PIC16F818/819",
    .document = "Microchip DS39603",
    .fields = kFields,
    .checksum = {.source = "DS39603 checksum section (not at hand)", .configMask = {0x3FFF}},
});

} // namespace korvex::families
