// SPDX-License-Identifier: GPL-3.0-or-later
// What the PIC16F627A/628A/648A (Microchip DS41196) and the PIC16F882-887
// (DS41287) share: every write is timed by the chip, started by Begin
// Programming (001000), which writes the loaded latches without erasing them
// first; Bulk Erase Program Memory (001001) and Bulk Erase Data Memory (001011)
// erase at once, timed by the chip too, with no Begin command after them. With
// the counter in the configuration space (after Load Configuration) the program
// memory erase takes the ID locations and the configuration words as well,
// which is how code protection ends. Each family's file gives its times.
//   erase    Load Configuration, Bulk Erase Program Memory, the wait, Bulk
//            Erase Data Memory, the wait; a new entry into programming mode;
//   a block  the latches loaded, Begin Programming, the wait;
//   config   Load Configuration, increments to the word, Load Data for
//            Program Memory, Begin Programming, the wait;
//   EEPROM   Load Data for Data Memory, Begin Programming, the wait.
#pragma once

#include "ProgrammingAlgorithm.h"

namespace korvex {

struct ChipTimes {
    uint32_t bulkEraseMs; // each of the two bulk erases
    uint32_t programMs;   // Begin Programming of program words, an ID or configuration word
    uint32_t dataMs;      // Begin Programming of a data EEPROM byte
};

class ChipTimedAlgorithm : public ProgrammingAlgorithm {
public:
    static constexpr uint8_t kBeginProgramming = 0x08;

    ChipTimedAlgorithm(const Device& device, ChipTimes times)
        : ProgrammingAlgorithm(device), times_(times) {}

    StepTimes Times() const override;
    void EraseChip(ProgrammerState& s) const override;
    void EraseProgramMemory(ProgrammerState& s) const override;
    void EraseDataMemory(ProgrammerState& s) const override;
    void WriteLoadedWords(ProgrammerState& s) const override;
    void WriteDataByte(ProgrammerState& s, uint8_t value) const override;

private:
    const ChipTimes times_;
};

} // namespace korvex
