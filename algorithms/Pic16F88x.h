// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F882/883/884/886/887, from Microchip DS41287 (PIC16F88X memory
// programming), with the sequences of ChipTimed.h: four write latches on the
// PIC16F882, 883 and 884, eight on the 886 and 887; two configuration words
// (2007H and 2008H);
// one factory calibration word at 2009H (not two words at 2008H and 2009H:
// 2008H is configuration word 2). Its commands: the loads, reads and Increment
// Address; Begin Programming (001000), timed by the chip, which writes without
// an erase before; Begin Programming (011000), timed by the programmer and
// ended by End Programming, which here is 001010 (not the PIC16F87XA's
// 010111); Bulk Erase Program Memory (001001), Bulk Erase Data Memory (001011)
// and Row Erase Program Memory (010001), timed by the chip. It has no Chip
// Erase and no Bulk Erase Setup commands. We use the internally timed Begin
// Programming only.
//
// The calibration word. The bulk erase with the counter in the configuration
// space takes program memory, the ID locations and both configuration words,
// but not the calibration word (recalled from DS41287, not confirmed from the
// copy at hand). The erase still reads the word before, reads it again after,
// and writes it back if it changed: a chip that lost it would run its internal
// oscillator untrimmed. korvex-cli never writes it from a file. There is no OSCCAL
// instruction and no band-gap bits to keep: the calibration word is all.
//
// Waits. The copy of DS41287 at hand was not complete: its command and timing
// tables were not seen, and the calibration word's address and the times are
// the best supported ones, not confirmed from the document. As
// public programmer tools read DS41287: an internally timed write of program
// memory or a configuration word 3 ms (TPROG1), of a data EEPROM byte 6 ms,
// each bulk erase 6 ms (TERA). Each is one figure, waited with the margin
// (ProgrammingAlgorithm.h): 4 ms, 8 ms, 8 ms. The externally timed Begin
// Programming, End Programming and its TDIS are not used.
//
// Write latches. The data sheet DS41291 (page 121) writes program memory four
// words at a time on the 2K- and 4K-word parts (PIC16F882, 883, 884) and eight
// at a time on the PIC16F886 and 887; Microchip's PICkit 2 device data and a
// public tool's device table agree (another tool reads eight for all). Four
// is the safe choice where it was in doubt: a block of four written through
// eight latches leaves the other four cells as they are, while eight through
// four would leave half of each block unwritten.
//
// Entering programming mode: DS41287 has the programming voltage raised
// before the supply, which a chip configured for the internal oscillator with
// MCLR off needs (recalled, not confirmed from the copy at hand; public tools
// do so): NeedsVppBeforeVdd. An adapter that switches Vdd apart gives it; one
// whose run line raises the supply and releases MCLR together (Korvex's) cannot.
//
// The configuration words, from the data sheet DS41291. Word 1: FOSC2:FOSC0
// (bits 2:0), WDTE (3), PWRTE (4, clear: on), MCLRE (5), CP (6, clear: all of
// program memory protected), CPD (7, clear: the data EEPROM protected),
// BOREN1:BOREN0 (9:8), IESO (10), FCMEN (11), LVP (12), DEBUG (13, clear: on).
// Word 2: BOR4V (bit 8) and WRT1:WRT0 (10:9); its other bits are not
// implemented. FOSC settings 100 (INTOSCIO) and 101 (INTOSC, clock out) run the
// chip from its internal oscillator.
#pragma once

#include "ChipTimed.h"

namespace korvex {

class Pic16F88x : public ChipTimedAlgorithm {
public:
    static constexpr ChipTimes kTimes{
        .bulkEraseMs = WithMargin(6), .programMs = WithMargin(3), .dataMs = WithMargin(6)};

    explicit Pic16F88x(const Device& device) : ChipTimedAlgorithm(device, kTimes) {}

    const char* Name() const override { return "PIC16F88X (Microchip DS41287)"; }
    bool NeedsVppBeforeVdd() const override { return true; }
    // The calibration words are read first and put back if the erase changed them.
    void EraseChip(ProgrammerState& s) const override;
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    uint16_t ReadBackMask(uint16_t address) const override;

private:
    std::vector<uint16_t> ReadCalibration(ProgrammerState& s) const;
};

} // namespace korvex
