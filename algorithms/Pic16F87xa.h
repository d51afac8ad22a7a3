// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873A/874A/876A/877A, from Microchip DS39589 (PIC16F87XA flash
// memory programming):
//   erase    Chip Erase (011111) with the counter in the configuration space,
//            so that the ID locations and the configuration word go too, then a
//            new entry into programming mode (the counter at 0);
//   a block  eight write latches, the one a Load Data fills chosen by the low
//            three bits of the counter; Begin Programming Only (011000, timed by
//            the programmer) writes the loaded latches into the block the
//            counter is in, and End Programming (010111) ends it, with
//            TDIS after it;
//   config   the ID locations through their latches one at a time, externally
//            timed; the configuration word with Begin Erase/Programming
//            (001000), timed by the chip;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming, the wait.
// The PIC16F87X's Bulk Erase Setup1 and Setup2 are not its commands.
//
// Waits. The externally timed cycle needs 1 ms (DS39589, the programming
// algorithm's "1 ms per operation", one figure; the programmer ends it): we
// wait it with the margin, 2 ms, then End Programming and TDIS
// (ProgrammingAlgorithm.h). The internally timed cycles (the configuration
// word, a data EEPROM byte, a bulk erase's Begin command) and the chip erase:
// the data sheet DS39582 gives an erase/write 4 ms typical and 8 ms at most
// (parameters D133 and D122); DS39589C's command table (page 7) gives TPROG2
// and TPROG3 10 ms, as a public programmer tool that cites the page reads it
// (the copy of DS39589 at hand lacked that page). We wait the longest, 10 ms.
//
// Code protection, from DS39582's configuration word: CP (bit 13) clear
// protects all of program memory, CPD (bit 8) clear the data EEPROM; WRT1:WRT0
// (bits 10:9) keep the program from writing to the lowest 256 words, the first
// quarter or the first half of its own memory. LVP (bit 7) set is low-voltage
// programming on (RB3 is PGM); there is no MCLRE bit and no internal oscillator.
#pragma once

#include "ProgrammingAlgorithm.h"

namespace korvex {

class Pic16F87xa : public ProgrammingAlgorithm {
public:
    using ProgrammingAlgorithm::ProgrammingAlgorithm;

    static constexpr uint8_t kEndProgramming = 0x17;
    static constexpr uint8_t kChipErase = 0x1F;
    static constexpr uint32_t kChipEraseMs = 10;
    static constexpr uint32_t kExternallyTimedMs = WithMargin(1);
    static constexpr uint32_t kInternallyTimedMs = 10;

    const char* Name() const override { return "PIC16F87XA (Microchip DS39589)"; }
    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    void WriteConfigurationWord(ProgrammerState& s, uint16_t address, uint16_t word) const override;
    void WriteDataByte(ProgrammerState& s, uint8_t value) const override;
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    uint16_t ReadBackMask(uint16_t address) const override;
};

} // namespace korvex
