// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873/874/876/877, programmed one word at a time as Microchip DS39025
// (PIC16F87X EEPROM memory programming) lays it out. These are korvex-cli's
// own sequences; the window keeps its design's (DeviceOperations.h), so the
// two no longer put the same traffic on the wire, though they write the same
// words in the same order.
//   erase    the configuration word read first (Load Configuration, seven
//            increments to 2007H, Read Data from Program Memory), then as
//            section 2.5.1 has it for the chip it found:
//            protected (any CP or CPD setting on): the code-protect disable
//              procedure at 2007H: Bulk Erase Setup1 and Setup2, Begin
//              Erase/Programming, the wait, Setup1 and Setup2. On a protected
//              chip it takes program memory, the configuration word and the
//              data EEPROM;
//            unprotected: Bulk Erase Program Memory with its load (Load Data
//              for Program Memory, 3FFFH, with the counter still in the
//              configuration space, so that the ID locations and the
//              configuration word go too) and its cycle (Begin
//              Erase/Programming, the wait); the configuration word read
//              again, and the code-protect disable procedure should the bulk
//              erase have left it (that it takes it is the simulated chip's
//              reading, not confirmed from DS39025; a word left would AND
//              with the new one);
//              then from a new entry Bulk Erase Data Memory with its load
//              (Load Data for Data Memory, FFH) and its cycle;
//            then a new entry into programming mode;
//   a word   Load Data for Program Memory, Begin Programming Only Cycle, the wait;
//   config   Load Configuration, increments to the word, Load Data for Program
//            Memory, Begin Programming Only Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming Cycle, the wait.
// One memory alone (EraseProgramMemory, EraseDataMemory) is its bulk erase
// with its load and cycle, from an entry into programming mode: the route
// section 2.5.1 gives an unprotected chip.
//
// Waits. DS39025 Table 6-1 gives the programming cycle (tprog) and the erase
// cycle (tera) as 2 ms typical and 4 ms at most: a word waits 4 ms after Begin
// Programming Only. The code-protect disable procedure asks for one figure,
// 8 ms, and waits it with the margin (10 ms, ProgrammingAlgorithm.h). Each bulk
// erase waits 8 ms, the erase procedures' own wait, twice tera at its longest.
// A data EEPROM byte waits 8 ms, the longest erase/write time the data sheet
// DS30292 gives (parameter D122, 4 ms typical).
//
// Code protection, from the data sheet DS30292's configuration word: CP1:CP0
// stand twice (bits 13:12 and 5:4) and protect all, the upper half or the
// upper 256 words of program memory; CPD (bit 8) clear protects the data
// EEPROM. Protected cells read as zeros. LVP (bit 7) set is low-voltage
// programming on (RB3 is PGM); there is no MCLRE bit and no internal oscillator.
#pragma once

#include "ProgrammingAlgorithm.h"

namespace korvex {

class Pic16F87x : public ProgrammingAlgorithm {
public:
    using ProgrammingAlgorithm::ProgrammingAlgorithm;

    static constexpr uint32_t kProgramMs = 4;
    static constexpr uint32_t kProtectDisableMs = WithMargin(8);
    static constexpr uint32_t kBulkEraseMs = 8;
    static constexpr uint32_t kDataMs = 8;

    const char* Name() const override { return "PIC16F87X (Microchip DS39025)"; }
    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    uint16_t ReadBackMask(uint16_t address) const override;

private:
    // A bulk erase (Bulk Erase Program or Data Memory) with its load and its cycle.
    void BulkErase(ProgrammerState& s, bool data) const;
};

} // namespace korvex
