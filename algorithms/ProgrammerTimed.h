// SPDX-License-Identifier: GPL-3.0-or-later
// What the PIC16F87/88 (Microchip DS39607) and the PIC16F818/819 (DS39603)
// share: the same commands and sequences, every write cycle timed by the
// programmer. Begin Programming Only (011000) starts the cycle, which writes
// the loaded latches (four, chosen by the low two bits of the counter) into the
// block the counter is in, and End Programming (010111) ends it; Chip Erase
// (011111) erases everything, code protection too, timed by the chip.
//   erase    Load Configuration, so that the ID locations go too; Chip Erase,
//            the wait; a new entry into programming mode;
//   a block  four words loaded with Increment Address between them, Begin
//            Programming Only, the wait, End Programming, TDIS;
//   config   the ID locations and each configuration word on its own: Load
//            Configuration, increments to the word, Load Data for Program
//            Memory, Begin Programming Only, the wait, End Programming, TDIS;
//   EEPROM   Load Data for Data Memory, Begin Programming Only, the wait, End
//            Programming, TDIS.
// One memory alone is erased with Bulk Erase Program or Data Memory and Begin
// Erase Programming (001000), which here is timed by the programmer too and
// ended by End Programming, with TDIS after it. TDIS, the discharge time after
// End Programming, was not in the copies of the documents at hand; public
// readings of DS39607 and DS39603 give about 100 us (kDischargeMs). Each
// family's file gives its times: each document's one figure, waited with the
// margin (WithMargin).
//
// The (first) configuration word is laid out alike on both, from their data
// sheets DS30487 (PIC16F87/88) and DS39598 (PIC16F818/819): FOSC2:FOSC0 in
// bits 4, 1 and 0, WDTE (2), PWRTE (3, clear: on), MCLRE (5), BOREN (6), LVP
// (7), CPD (8, clear: the data EEPROM protected), WRT1:WRT0 (10:9, flash write
// protection), DEBUG (11, clear: on), CCPMX (12, the CCP1 pin) and CP (13,
// clear: all of program memory protected). FOSC settings 100 and 101 are the
// internal RC oscillator (INTRC, RA6 I/O or clock out).
#pragma once

#include "ProgrammingAlgorithm.h"

#include <array>

namespace korvex {

struct ProgrammerTimes {
    uint32_t programMs;   // Begin Programming Only to End Programming (TPROG1)
    uint32_t bulkEraseMs; // Begin Erase Programming after a bulk erase (TPROG3)
    uint32_t chipEraseMs; // Chip Erase (TPROG4)
};

class ProgrammerTimedAlgorithm : public ProgrammingAlgorithm {
public:
    static constexpr uint8_t kEndProgramming = 0x17;
    static constexpr uint8_t kChipErase = 0x1F;

    ProgrammerTimedAlgorithm(const Device& device, ProgrammerTimes times)
        : ProgrammingAlgorithm(device), times_(times) {}

    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    void WriteDataByte(ProgrammerState& s, uint8_t value) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;

protected:
    // The first configuration word's fields: CCP1 on `ccp1WhenSet` or RB3 by
    // CCPMX, and the last address each WRT setting 0, 1 and 2 protects.
    std::vector<ConfigField> DescribeFirstWord(uint16_t w, const char* ccp1WhenSet,
                                               const std::array<unsigned, 3>& writeLast) const;

private:
    void BulkErase(ProgrammerState& s, uint8_t memory) const;

    const ProgrammerTimes times_;
};

} // namespace korvex
