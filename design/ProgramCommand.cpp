// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramCommand.h"

#include "DeviceOperations.h"
#include "PortCommands.h"
#include "PortLines.h"
#include "PortRegisters.h"
#include "SerialTransfer.h"
#include "StatusTexts.h"
#include "WindowMemoryMap.h"
#include "Wiring.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace korvex {

std::string CompletionMessage(int32_t totalWords) {
    return "Down load data " + std::to_string(totalWords) + " words complete";
}

std::string VerifyErrorMessage(uint16_t wordAddress) {
    char address[8];
    std::snprintf(address, sizeof address, "%04X", static_cast<unsigned>(wordAddress));
    return std::string("Verify error ! at Address ") + address + "H\n\rPlease change Delay";
}

int32_t GaugePercent(int32_t wordsDone, int32_t totalWords) {
    if (totalWords == 1) {
        return 100; // a single word is the whole run
    }
    // nearbyint rounds halves to even in the default rounding mode.
    const double percent = std::nearbyint(wordsDone * 100.0 / (totalWords - 1));
    return static_cast<int32_t>(std::clamp(percent, 0.0, 100.0));
}

void ProgrammingRun::SpeedButton1Click() {
    const CommandScope command;
    s_.CurrentAddress = 0;
    s_.TargetAddress = 0;
    s_.AddressGap = 0;
    s_.WordsDone = 0;
    TakeOptions(s_, view_);
    if (!PortAvailable(s_, view_)) {
        outcome_ = RunOutcome::PortRefused;
        return;
    }
    s_.StopFlag = false;
    s_.ConfigMode = false;
    view_.SetGauge(0);
    EraseChip();
    if (ReportPortFault(view_)) {
        outcome_ = RunOutcome::PortLost;
        return;
    }

    for (s_.ReadPos = 0; s_.ReadPos < s_.HexLength; ++s_.ReadPos) {
        s_.CurrentChar = s_.HexText[static_cast<std::size_t>(s_.ReadPos)];
        if (!IsLineEnd(s_.CurrentChar)) {
            StartRecord();
        }
        if (outcome_ == RunOutcome::PortLost) {
            return; // the port is gone: there is nothing left to reset
        }
        if (s_.StopFlag) {
            ResetTarget(s_);
            return;
        }
    }
    // The text ran out without an end-of-file record: no message, and the target
    // stays in programming mode.
    PortOut(ControlPort(s_), wiring::kDataLineReleased);
}

void ProgrammingRun::StartRecord() {
    const std::string_view text(s_.HexText.data(), static_cast<std::size_t>(s_.HexLength + 1));
    record_ = ReadHexRecord(text, s_.ReadPos);
    if (!record_.colon || !record_.hasCount) {
        BadRecord();
        return;
    }
    s_.RecordSum = record_.count;
    RecordBody(record_.Words());
}

void ProgrammingRun::EraseChip() {
    EraseDevice(s_);
}

void ProgrammingRun::RecordBody(uint8_t words) {
    if (words == 0) {
        Stop(RunOutcome::Completed);
        view_.ShowMessage(CompletionMessage(s_.TotalWords));
        return;
    }
    if (!record_.hasHeader) {
        BadRecord(); // a record cut short by the end of the text
        return;
    }
    s_.RecordSum = static_cast<uint8_t>(s_.RecordSum + (record_.byteAddress >> 8) +
                                        (record_.byteAddress & 0xFF) + record_.type);
    // Only data records are programmed; any other type (an extended address, say)
    // is read for its checksum alone.
    const bool data = record_.type == kDataRecord;
    if (data && record_.byteAddress < ConfigRegionByteAddress()) {
        if (s_.ConfigMode) {
            ReenterProgramMemory();
        }
        s_.TargetAddress = record_.WordAddress();
        AdvanceTo(s_);
    }

    for (uint8_t index = 0; index < record_.wordsRead; ++index) {
        const uint8_t low = record_.Low(index);
        const uint8_t high = record_.High(index);
        s_.RecordSum = static_cast<uint8_t>(s_.RecordSum + low + high);
        if (!data) {
            continue;
        }
        const auto address = static_cast<uint16_t>(record_.WordAddress() + index);
        bool written = true;
        switch (WordDestination(record_.byteAddress, address)) {
        case Destination::ProgramMemory:
            written = ProgramMemoryWord(high, low);
            break;
        case Destination::DataEeprom:
            written = DataEepromByte(address, low);
            break;
        case Destination::Configuration:
            written = ConfigurationWord(address, high, low);
            break;
        case Destination::Nowhere:
            break; // no memory the run writes: read for the checksum only
        }
        if (!written) {
            return;
        }
    }
    if (record_.wordsRead < words || !record_.hasChecksum) {
        BadRecord(); // nothing past the file's last character is ever used
        return;
    }
    s_.ReadPos = record_.passedOver; // the character after the checksum, unexamined
    if (static_cast<uint8_t>(record_.checksum + s_.RecordSum) != 0) {
        view_.ShowMessage(kChecksumMessage);
        Stop(RunOutcome::ChecksumFailed);
    }
}

void ProgrammingRun::Stop(RunOutcome outcome) {
    s_.StopFlag = true;
    outcome_ = outcome;
}

void ProgrammingRun::VerifyFailedAt(uint16_t address) {
    failedAddress_ = address;
    view_.ShowMessage(VerifyErrorMessage(address));
    Stop(RunOutcome::VerifyFailed);
}

void ProgrammingRun::BadRecord() {
    view_.ShowMessage(kNotIntelHexMessage);
    Stop(RunOutcome::NotIntelHex);
}

bool ProgrammingRun::PortLost() {
    if (outcome_ != RunOutcome::PortLost && ReportPortFault(view_)) {
        Stop(RunOutcome::PortLost);
    }
    return outcome_ == RunOutcome::PortLost;
}

void ProgrammingRun::StepGauge() {
    view_.SetGauge(GaugePercent(s_.WordsDone, s_.TotalWords));
    ++s_.WordsDone;
}

void ProgrammingRun::ReenterProgramMemory() {
    // The chip's counter cannot leave the configuration region except through a
    // new entry into programming mode, which puts it back at 0.
    LeaveProgramMode(s_);
    DelayUnits(s_.Delay);
    EnterProgramMode(s_);
    s_.CurrentAddress = 0;
    s_.ConfigMode = false;
}

bool ProgrammingRun::ProgramMemoryWord(uint8_t high, uint8_t low) {
    StepGauge();
    ProgramWord(s_, high, low);
    const bool verified = VerifyWord(s_, high, low);
    if (PortLost()) {
        return false;
    }
    if (!verified) {
        VerifyFailedAt(s_.CurrentAddress);
        return false;
    }
    SendCommand(s_, icsp::IncrementAddress, 0, kModeCommandOnly);
    ++s_.CurrentAddress;
    return true;
}

bool ProgrammingRun::ConfigurationWord(uint16_t address, uint8_t high, uint8_t low) {
    StepGauge();
    s_.ConfigMode = true;
    s_.TargetAddress = address;
    ProgramWord(s_, high, low);
    if (PortLost()) {
        return false;
    }
    // A configuration word that does not read back (the device ID, unimplemented
    // bits) is not an error.
    if (VerifyWord(s_, high, low)) {
        SendCommand(s_, icsp::IncrementAddress, 0, kModeCommandOnly);
        ++s_.CurrentAddress;
        DelayUnits(s_.Delay * 10);
    }
    return true;
}

bool ProgrammingRun::DataEepromByte(uint16_t address, uint8_t value) {
    // The data EEPROM is addressed through the counter in program-memory space:
    // the first byte, or any byte after configuration words, starts from a new
    // entry into programming mode with the counter at 0.
    if (!eepromReached_ || s_.ConfigMode) {
        ReenterProgramMemory();
        eepromReached_ = true;
    }
    StepGauge();
    s_.TargetAddress = static_cast<uint16_t>(address - memory::EepromFirst(WindowDevice()));
    AdvanceTo(s_);
    ProgramDataByte(s_, value);
    const bool verified = VerifyDataByte(s_, value);
    if (PortLost()) {
        return false;
    }
    if (!verified) {
        VerifyFailedAt(address);
        return false;
    }
    SendCommand(s_, icsp::IncrementAddress, 0, kModeCommandOnly);
    ++s_.CurrentAddress;
    return true;
}

} // namespace korvex
