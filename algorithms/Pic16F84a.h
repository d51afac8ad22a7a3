// SPDX-License-Identifier: GPL-3.0-or-later
// The PIC16F84A, from Microchip DS30262 (PIC16F8X EEPROM memory programming),
// one word at a time:
//   erase    the code-protect disable procedure, which erases program memory,
//            the configuration word and the data EEPROM whatever the code
//            protection: Load Configuration, increments to 2007H, the commands
//            000001 and 000111, Begin Erase Programming Cycle (001000), the
//            wait, 000001 and 000111 again; a new entry into programming mode;
//            then the data EEPROM on its own (Load Data for Data Memory with
//            FFH, Bulk Erase Data Memory 001011, Begin Erase Programming
//            Cycle, the wait), for a chip whose procedure left it;
//   a word   Load Data for Program Memory, Begin Erase Programming Cycle, the
//            wait (internally timed: the cell is erased, then written);
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Erase Programming Cycle, the wait;
//   EEPROM   Load Data for Data Memory, Begin Erase Programming Cycle, the wait.
// There is no calibration word, no OSCCAL and no band-gap bits to keep.
//
// Waits. The copy of DS30262 at hand did not show its timing table: the times
// here are the best supported ones, not confirmed from the document. Begin
// Erase Programming is an erase and a write of at most 4 ms each: we wait 8 ms
// (the data sheet DS35007 gives 8 ms at most for a flash or data EEPROM
// erase/write cycle; public programmer tools read the same 4 + 4 ms from
// DS30262 and wait 8 ms): the longest time, waited as it is. The bulk erases
// and the code-protect procedure: 10 ms, the one figure DS30262's bulk erase
// sequence gives (as quoted from DS30262A), waited with the margin
// (ProgrammingAlgorithm.h), 13 ms.
//
// The configuration word, from DS35007: FOSC1:FOSC0 (bits 1:0), WDTE (bit 2),
// PWRTE (bit 3, clear: on) and CP in bits 13:4, ten bits set or cleared
// together. Code protection covers all of program memory, and the programmer
// can no longer read the data EEPROM either (the CPU still can): both read as
// zeros. There is no LVP bit, no MCLRE bit and no internal oscillator.
#pragma once

#include "ProgrammingAlgorithm.h"

namespace korvex {

class Pic16F84a : public ProgrammingAlgorithm {
public:
    using ProgrammingAlgorithm::ProgrammingAlgorithm;

    static constexpr uint32_t kEraseWriteMs = 8;
    static constexpr uint32_t kEraseMs = WithMargin(10);

    const char* Name() const override { return "PIC16F84A (Microchip DS30262)"; }
    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    void WriteDataByte(ProgrammerState& s, uint8_t value) const override;
    std::vector<ConfigField> DescribeConfiguration(std::span<const uint16_t> words) const override;
    ConfigurationRisks RisksOf(uint16_t configurationWord) const override;
    Protection ProtectionOf(uint16_t configurationWord) const override;
};

} // namespace korvex
