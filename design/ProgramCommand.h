// SPDX-License-Identifier: GPL-3.0-or-later
// The Program command: erase the target, then walk the loaded HEX text record by
// record, programming and verifying each word, and report how the run ended.
#pragma once

#include "HexRecord.h"
#include "ProgrammerState.h"
#include "ProgrammerView.h"

#include <cstdint>
#include <string>

namespace korvex {

inline constexpr const char* kNotIntelHexMessage = "ERROR  ! \n\rThis file not Intel hex file";
inline constexpr const char* kChecksumMessage = "Check sum error !";
std::string CompletionMessage(int32_t totalWords);
std::string VerifyErrorMessage(uint16_t wordAddress);

// The gauge's value after `wordsDone` of `totalWords` words (0 for the first word,
// 100 for the last; halves round to even).
int32_t GaugePercent(int32_t wordsDone, int32_t totalWords);

// How a run ended.
enum class RunOutcome : uint8_t {
    Completed,      // the end-of-file record: "Down load data N words complete"
    VerifyFailed,   // a word or byte did not read back
    NotIntelHex,    // a record that is not one, or cut short by the end of the text
    ChecksumFailed, // a record's checksum did not match
    TextExhausted,  // the text ended without an end-of-file record
    PortRefused,    // the port could not be had: nothing was sent
    PortLost,       // the port stopped working during the run
};

// The PIC16F87X's run, the window's.
class ProgrammingRun {
public:
    ProgrammingRun(ProgrammerState& state, ProgrammerView& view) : s_(state), view_(view) {}
    ProgrammingRun(const ProgrammingRun&) = delete;
    ProgrammingRun& operator=(const ProgrammingRun&) = delete;

    // The whole command, from the settings to the reset at the end.
    void SpeedButton1Click();
    // The record whose first character is CurrentChar at ReadPos.
    void StartRecord();
    // The rest of the record after its byte count.
    void RecordBody(uint8_t words);

    RunOutcome Outcome() const { return outcome_; }
    // The word address of a verify failure (a data EEPROM byte's as 2100H + n).
    uint16_t FailedAddress() const { return failedAddress_; }

private:
    // The erase that starts the run; leaves the target in programming mode at 0.
    void EraseChip();
    // Each writes one word of the file at its place and returns false when the
    // run must stop (the message shown).
    bool ProgramMemoryWord(uint8_t high, uint8_t low);
    bool ConfigurationWord(uint16_t address, uint8_t high, uint8_t low);
    bool DataEepromByte(uint16_t address, uint8_t value);

    void Stop(RunOutcome outcome);
    void BadRecord();
    bool PortLost();
    void StepGauge();
    void ReenterProgramMemory();
    // Shows the verify message for `address` and stops the run.
    void VerifyFailedAt(uint16_t address);

    ProgrammerState& s_;
    ProgrammerView& view_;
    HexRecord record_; // the record StartRecord read
    RunOutcome outcome_ = RunOutcome::TextExhausted;
    uint16_t failedAddress_ = 0;
    bool eepromReached_ = false;
};

} // namespace korvex
