// The Program command: erase the target, then walk the loaded HEX text record by
// record, programming and verifying each word, and report how the run ended.
#pragma once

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

class ProgrammingRun {
public:
    ProgrammingRun(ProgrammerState& state, ProgrammerView& view) : s_(state), view_(view) {}

    // The whole command, from the settings to the reset at the end.
    void SpeedButton1Click();
    // The record whose first character is CurrentChar at ReadPos.
    void StartRecord();
    // The rest of the record after its byte count.
    void RecordBody(uint8_t words);

private:
    bool ReadTwo(char (&out)[2]);
    bool ReadByte(uint8_t& value);
    void BadRecord();
    bool PortLost();
    void StepGauge();
    void ReenterProgramMemory();
    bool ProgramMemoryWord(uint8_t high, uint8_t low);
    // Each returns false when the run must stop.
    bool ConfigurationWord(uint16_t address, uint8_t high, uint8_t low);
    bool DataEepromByte(uint16_t address, uint8_t value);

    ProgrammerState& s_;
    ProgrammerView& view_;
    bool portLost_ = false;
    bool eepromReached_ = false;
};

} // namespace korvex
