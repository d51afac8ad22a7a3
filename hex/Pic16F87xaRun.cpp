// SPDX-License-Identifier: GPL-3.0-or-later
#include "Pic16F87xaRun.h"

#include "DeviceOperations.h"
#include "MemoryMap.h"
#include "Pic16F87xaOperations.h"
#include "PortLines.h"
#include "SerialTransfer.h"

namespace korvex {

namespace {

void Increment(ProgrammerState& s) {
    SendCommand(s, icsp::IncrementAddress, 0, kModeCommandOnly);
    ++s.CurrentAddress;
}

// The verify of one word: Read Data from Program Memory, all 16 bits compared,
// as the PIC16F87X's run compares them.
bool ReadsBack(ProgrammerState& s, uint16_t word) {
    return VerifyWord(s, static_cast<uint8_t>(word >> 8), static_cast<uint8_t>(word & 0xFF));
}

} // namespace

std::unique_ptr<ProgrammingRun> RunFor(const Device& device, ProgrammerState& state,
                                       ProgrammerView& view) {
    if (device.algorithm == Algorithm::Pic16F87xA) {
        return std::make_unique<Pic16F87xaRun>(state, view);
    }
    return std::make_unique<ProgrammingRun>(state, view);
}

void Pic16F87xaRun::EraseChip() {
    ChipErase87xa(s_);
}

bool Pic16F87xaRun::ProgramMemoryWord(uint8_t high, uint8_t low) {
    StepGauge();
    inConfigSpace_ = false; // the record's advance brought the counter here
    const auto word = static_cast<uint16_t>(high * 256 + low);
    LoadLatch87xa(s_, word);
    latched_ = true;
    written_[s_.CurrentAddress] = word;
    // The block is written while the counter is still in it.
    if ((s_.CurrentAddress & (kWriteLatches - 1)) == kWriteLatches - 1) {
        WriteBlock();
    }
    Increment(s_);
    return !PortLost();
}

void Pic16F87xaRun::WriteBlock() {
    ProgramBlock87xa(s_);
    latched_ = false;
}

bool Pic16F87xaRun::RecordWordsDone() {
    // After the record's last word the counter stands one further, still in the
    // last word's block unless that block was written already.
    if (latched_) {
        WriteBlock();
    }
    return !PortLost();
}

bool Pic16F87xaRun::VerifyProgramMemory() {
    if (written_.empty()) {
        return true;
    }
    ReenterProgramMemory(); // the counter back at 0
    inConfigSpace_ = false;
    eepromReached_ = false; // the data EEPROM starts from a new entry again
    for (const auto& [address, word] : written_) {
        s_.TargetAddress = address;
        AdvanceTo(s_);
        const bool verified = ReadsBack(s_, word);
        if (PortLost()) {
            return false;
        }
        if (!verified) {
            VerifyFailedAt(address);
            return false;
        }
    }
    written_.clear();
    return true;
}

bool Pic16F87xaRun::ConfigurationWord(uint16_t address, uint8_t high, uint8_t low) {
    if (!VerifyProgramMemory()) {
        return false;
    }
    StepGauge();
    s_.ConfigMode = true; // program memory after this starts from a new entry
    if (!inConfigSpace_ || s_.CurrentAddress > address) {
        SendCommand(s_, icsp::LoadConfiguration, 0x3FFF, kModeWithData);
        s_.CurrentAddress = kConfigFirstWord;
        inConfigSpace_ = true;
    }
    s_.TargetAddress = address;
    AdvanceTo(s_);
    const auto word = static_cast<uint16_t>(high * 256 + low);
    LoadLatch87xa(s_, word);
    if (address == kConfigLastWord) {
        EraseAndProgram87xa(s_);
    } else {
        ProgramBlock87xa(s_);
    }
    const bool verified = ReadsBack(s_, word);
    if (PortLost()) {
        return false;
    }
    // As in the PIC16F87X's run, a word of the configuration space that does
    // not read back is not an error.
    if (verified) {
        Increment(s_);
        DelayUnits(s_.Delay * 10);
    }
    return true;
}

bool Pic16F87xaRun::DataEepromByte(uint16_t address, uint8_t value) {
    if (!VerifyProgramMemory()) {
        return false;
    }
    inConfigSpace_ = false;
    return ProgrammingRun::DataEepromByte(address, value);
}

bool Pic16F87xaRun::BeforeCompletion() {
    if (latched_) {
        WriteBlock();
    }
    return VerifyProgramMemory();
}

} // namespace korvex
