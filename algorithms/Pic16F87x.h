// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F873/874/876/877, programmed one word at a time as Microchip DS39025
// (PIC16F87X EEPROM memory programming) lays it out, with the window's own
// sequences, so that korvex-cli and the window put the same traffic on the wire:
//   erase    the chip erase through the configuration word (section 2.5.2: Load
//            Configuration, seven increments to 2007H, Bulk Erase Setup1 and
//            Setup2, Begin Erase/Programming, the wait, Setup1 and Setup2), then
//            a new entry into programming mode;
//   a word   Load Data for Program Memory, Begin Programming Only Cycle, the wait;
//   config   Load Configuration with the word, increments to its address, Begin
//            Programming Only Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase/Programming Cycle, the wait.
//
// Waits. DS39025 Table 6-1 gives the programming cycle (tprog) and the erase
// cycle (tera) as 2 ms up to a maximum of 4 ms. A word waits 2 ms after Begin
// Programming Only: the window's time, kept so that both put the same traffic
// on the wire; every word is read back at once, so a cell that needed longer
// shows as a verify error, never as a silent success. The erase procedure
// waits 10 ms (the window's; section 2.5 asks for 8 ms, tera + tprog at their
// longest). A data EEPROM byte waits 8 ms, the longest erase/write time the
// data sheet DS30292 gives (parameter D122, 4 ms typical). Erasing one memory
// alone (section 2.5.1) waits the same 8 ms.
//
// Code protection, from the data sheet DS30292's configuration word: CP1:CP0
// stand twice (bits 13:12 and 5:4) and protect all, the upper half or the
// upper 256 words of program memory; CPD (bit 8) clear protects the data
// EEPROM. Protected cells read as zeros. LVP (bit 7) set is low-voltage
// programming on (RB3 is PGM); there is no MCLRE bit and no internal oscillator.
#pragma once

#include "DeviceOperations.h"
#include "ProgrammingAlgorithm.h"

namespace korvex {

class Pic16F87x : public ProgrammingAlgorithm {
public:
    using ProgrammingAlgorithm::ProgrammingAlgorithm;

    static constexpr uint32_t kProgramMs = kProgramOnlyMs;
    static constexpr uint32_t kMemoryEraseMs = 8;

    const char* Name() const override { return "PIC16F87X (Microchip DS39025)"; }
    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    void WriteConfigurationWord(ProgrammerState& s, uint16_t address, uint16_t word) const override;
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
    uint16_t ReadBackMask(uint16_t address) const override;
};

} // namespace korvex
