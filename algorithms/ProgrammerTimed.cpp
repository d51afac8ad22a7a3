// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgrammerTimed.h"

#include "ConfigBits.h"
#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

StepTimes ProgrammerTimedAlgorithm::Times() const {
    return {times_.chipEraseMs, times_.programMs, times_.programMs, times_.programMs};
}

void ProgrammerTimedAlgorithm::EraseChip(ProgrammerState& s) const {
    Enter(s);
    EnterConfigurationSpace(s);
    Command(s, kChipErase);
    Sleep(times_.chipEraseMs);
    Reenter(s);
}

void ProgrammerTimedAlgorithm::BulkErase(ProgrammerState& s, uint8_t memory) const {
    Enter(s);
    Command(s, memory);
    Command(s, icsp::BeginEraseProgramming);
    Sleep(times_.bulkEraseMs);
    Command(s, kEndProgramming);
    Sleep(kDischargeMs);
}

void ProgrammerTimedAlgorithm::EraseProgramMemory(ProgrammerState& s) const {
    BulkErase(s, icsp::BulkEraseProgram);
}

void ProgrammerTimedAlgorithm::EraseDataMemory(ProgrammerState& s) const {
    BulkErase(s, icsp::BulkEraseData);
}

void ProgrammerTimedAlgorithm::WriteLoadedWords(ProgrammerState& s) const {
    Command(s, icsp::BeginProgrammingOnly);
    Sleep(times_.programMs);
    Command(s, kEndProgramming);
    Sleep(kDischargeMs);
}

void ProgrammerTimedAlgorithm::WriteDataByte(ProgrammerState& s, uint8_t value) const {
    LoadDataByte(s, value);
    WriteLoadedWords(s);
}

Protection ProgrammerTimedAlgorithm::ProtectionOf(uint16_t configurationWord) const {
    return WholeMemoryProtection(configurationWord, 13, 8);
}

ConfigurationRisks ProgrammerTimedAlgorithm::RisksOf(uint16_t configurationWord) const {
    // FOSC2 is bit 4, FOSC1:FOSC0 bits 1:0.
    const unsigned fosc = ((configurationWord >> 2) & 4U) | (configurationWord & 3U);
    return PinAndOscillatorRisks(configurationWord, 7, 5, fosc);
}

std::vector<ConfigField>
ProgrammerTimedAlgorithm::DescribeFirstWord(uint16_t w, const char* ccp1WhenSet,
                                            const std::array<unsigned, 3>& writeLast) const {
    using namespace config;
    return {
        {"Oscillator", Oscillator(((w >> 2) & 4U) | (w & 3U))},
        {"Watchdog timer", OnWhenSet(w, 2)},
        {"Power-up timer", OnWhenClear(w, 3)},
        {"MCLR pin", Bit(w, 5) ? "MCLR" : "digital input (MCLR tied to VDD inside)"},
        {"Brown-out reset", OnWhenSet(w, 6)},
        {"Low-voltage programming", Bit(w, 7) ? "on (RB3 is PGM)" : "off"},
        {"Data EEPROM protection", OnWhenClear(w, 8)},
        {"Flash write protection", WriteProtection((w >> 9) & 3U, writeLast)},
        {"In-circuit debugger", OnWhenClear(w, 11)},
        {"CCP1 pin", Bit(w, 12) ? ccp1WhenSet : "RB3"},
        {"Code protection", WholeMemoryField(ProtectionOf(w))},
    };
}

} // namespace korvex
