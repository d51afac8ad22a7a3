// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipTimed.h"

#include "DeviceOperations.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

StepTimes ChipTimedAlgorithm::Times() const {
    return {2 * times_.bulkEraseMs, times_.programMs, times_.programMs, times_.dataMs};
}

void ChipTimedAlgorithm::EraseChip(ProgrammerState& s) const {
    Enter(s);
    EnterConfigurationSpace(s);
    Command(s, icsp::BulkEraseProgram);
    Sleep(times_.bulkEraseMs);
    Command(s, icsp::BulkEraseData);
    Sleep(times_.bulkEraseMs);
    Reenter(s);
}

void ChipTimedAlgorithm::EraseProgramMemory(ProgrammerState& s) const {
    Enter(s); // the counter at 0: program memory alone
    Command(s, icsp::BulkEraseProgram);
    Sleep(times_.bulkEraseMs);
}

void ChipTimedAlgorithm::EraseDataMemory(ProgrammerState& s) const {
    Enter(s);
    Command(s, icsp::BulkEraseData);
    Sleep(times_.bulkEraseMs);
}

void ChipTimedAlgorithm::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, kBeginProgramming);
    Sleep(times_.programMs);
}

void ChipTimedAlgorithm::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    LoadDataByte(s, value);
    Command(s, kBeginProgramming);
    Sleep(times_.dataMs);
}

} // namespace korvex
