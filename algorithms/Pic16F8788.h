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
// not implemented. WRT1:WRT0 of word 1 protect 0000H-00FFH, -07FFH or -0FFFH.
#pragma once

#include "ProgrammerTimed.h"

namespace korvex {

class Pic16F8788 : public ProgrammerTimedAlgorithm {
public:
    static constexpr ProgrammerTimes kTimes{
        .programMs = WithMargin(1), .bulkEraseMs = WithMargin(10), .chipEraseMs = WithMargin(10)};

    explicit Pic16F8788(const Device& device) : ProgrammerTimedAlgorithm(device, kTimes) {}

    const char* Name() const override { return "PIC16F87/88 (Microchip DS39607)"; }
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    uint16_t ReadBackMask(uint16_t address) const override;
};

} // namespace korvex
