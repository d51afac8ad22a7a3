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
// 0000H-01FFH, -03FFH and (PIC16F819) -05FFH.
#pragma once

#include "ProgrammerTimed.h"

namespace korvex {

class Pic16F81x : public ProgrammerTimedAlgorithm {
public:
    static constexpr ProgrammerTimes kTimes{
        .programMs = WithMargin(1), .bulkEraseMs = WithMargin(2), .chipEraseMs = WithMargin(8)};

    explicit Pic16F81x(const Device& device) : ProgrammerTimedAlgorithm(device, kTimes) {}

    const char* Name() const override { return "PIC16F818/819 (Microchip DS39603)"; }
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
};

} // namespace korvex
