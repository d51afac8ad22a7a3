// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F627A/628A/648A, from Microchip DS41196 (PIC16F627A/628A/648A
// EEPROM memory programming), one word at a time, with the sequences of
// ChipTimed.h. Its commands: the loads, reads and Increment Address, Begin
// Programming (001000, timed by the chip, no erase before the write), Bulk
// Erase Program Memory (001001) and Bulk Erase Data Memory (001011); it has no
// Begin Programming Only (011000), End Programming, Chip Erase or Bulk Erase
// Setup commands. There is no calibration word, no OSCCAL and no band-gap bits
// in the configuration space to keep.
//
// Waits. The copy of DS41196 at hand showed its first pages only: its command
// table and timing table were not seen, and the times here are the best
// supported ones, not confirmed from the document. Public programmer tools
// read them from DS41196 as: a program word or configuration word 4 ms (TPROG),
// a data EEPROM byte 6 ms (TDPROG), each bulk erase 6 ms (TERA). Each is one
// figure, waited with the margin (ProgrammingAlgorithm.h): 5 ms, 8 ms, 8 ms.
//
// Entering programming mode: a chip configured for the internal oscillator
// with MCLR off runs its program as soon as it has its supply, so DS41196 has
// the programming voltage raised before the supply (recalled, not confirmed
// from the copy at hand; public programmer tools do so for these parts):
// NeedsVppBeforeVdd. An adapter that switches Vdd apart gives it; one whose run
// line raises the supply and releases MCLR together (Korvex's) cannot.
//
// The configuration word, from the data sheet DS40044: FOSC2:FOSC0 in bits 4,
// 1 and 0, WDTE (2), PWRTE (3, clear: on), MCLRE (5), BOREN (6), LVP (7), CPD
// (8, clear: the data EEPROM protected), CP (13, clear: all of program memory
// protected); bits 12:9 are not implemented. FOSC settings 100 and 101 run the
// chip from its internal oscillator (RA6 I/O or clock out).
#pragma once

#include "ChipTimed.h"

namespace korvex {

class Pic16F62xa : public ChipTimedAlgorithm {
public:
    static constexpr ChipTimes kTimes{
        .bulkEraseMs = WithMargin(6), .programMs = WithMargin(4), .dataMs = WithMargin(6)};

    explicit Pic16F62xa(const Device& device) : ChipTimedAlgorithm(device, kTimes) {}

    const char* Name() const override { return "PIC16F627A/628A/648A (Microchip DS41196)"; }
    bool NeedsVppBeforeVdd() const override { return true; }
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    uint16_t ReadBackMask(uint16_t address) const override;
};

} // namespace korvex
