#include "ProgramCommand.h"

#include "DeviceOperations.h"
#include "HexConvert.h"
#include "MemoryMap.h"
#include "PortCommands.h"
#include "PortLines.h"
#include "PortRegisters.h"
#include "SerialTransfer.h"
#include "StatusTexts.h"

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
    s_.CurrentAddress = 0;
    s_.TargetAddress = 0;
    s_.AddressGap = 0;
    s_.WordsDone = 0;
    s_.Delay = view_.OptionsDelay();
    const PortChoice port = view_.OptionsPort();
    if (port == PortChoice::Lpt1) {
        s_.PortNumber = 1;
        s_.PortBase = kLpt1Base;
    } else if (port == PortChoice::Lpt2) {
        s_.PortNumber = 2;
        s_.PortBase = kLpt2Base;
    }
    view_.SetStatusPanel0(PortStatusText(s_.PortNumber, s_.PortBase));
    if (!PortAvailable(s_, view_)) {
        return;
    }
    s_.StopFlag = false;
    s_.ConfigMode = false;
    view_.SetGauge(0);
    EraseDevice(s_);
    if (ReportPortFault(view_)) {
        return;
    }

    for (s_.ReadPos = 0; s_.ReadPos < s_.HexLength; ++s_.ReadPos) {
        s_.CurrentChar = s_.HexText[static_cast<std::size_t>(s_.ReadPos)];
        if (s_.CurrentChar != '\r' && s_.CurrentChar != '\n') {
            StartRecord();
        }
        if (portLost_) {
            return; // the port is gone: there is nothing left to reset
        }
        if (s_.StopFlag) {
            ResetTarget(s_);
            return;
        }
    }
    // The text ran out without an end-of-file record: no message, and the target
    // stays in programming mode.
    PortOut(ControlPort(s_), 0);
}

void ProgrammingRun::StartRecord() {
    if (s_.CurrentChar != ':') {
        BadRecord();
        return;
    }
    uint8_t count = 0;
    if (!ReadByte(count)) {
        return;
    }
    s_.RecordSum = count;
    RecordBody(static_cast<uint8_t>(count >> 1));
}

void ProgrammingRun::RecordBody(uint8_t words) {
    if (words == 0) {
        s_.StopFlag = true;
        view_.ShowMessage(CompletionMessage(s_.TotalWords));
        return;
    }
    char hi[2];
    char lo[2];
    uint8_t type = 0;
    if (!ReadTwo(hi) || !ReadTwo(lo) || !ReadByte(type)) {
        return;
    }
    s_.RecordSum = static_cast<uint8_t>(s_.RecordSum + HexByte({hi, 2}) + HexByte({lo, 2}) + type);
    const uint16_t byteAddress = HexWord(hi[0], hi[1], lo[0], lo[1]);
    const uint16_t wordAddress = static_cast<uint16_t>(byteAddress >> 1);
    // Only data records are programmed; any other type (an extended address, say)
    // is read for its checksum alone.
    const bool data = type == kDataRecord;
    const bool programMemory = byteAddress < kConfigRegionByteAddress;
    if (data && programMemory) {
        if (s_.ConfigMode) {
            ReenterProgramMemory();
        }
        s_.TargetAddress = wordAddress;
        AdvanceTo(s_);
    }

    for (uint16_t index = 0; index < words; ++index) {
        uint8_t low = 0;
        uint8_t high = 0;
        if (!ReadByte(low) || !ReadByte(high)) {
            return;
        }
        s_.RecordSum = static_cast<uint8_t>(s_.RecordSum + low + high);
        if (!data) {
            continue;
        }
        // Each word goes where its own address lies: a program-memory record that
        // runs past 1FFFH must not wrap the chip's counter back to 0000H.
        const auto address = static_cast<uint16_t>(wordAddress + index);
        bool written = true;
        if (programMemory && address < kConfigFirstWord) {
            written = ProgramMemoryWord(high, low);
        } else if (address >= kEepromFirstWord && address <= kEepromLastWord) {
            written = DataEepromByte(address, low);
        } else {
            written = ConfigurationWord(address, high, low);
        }
        if (!written) {
            return;
        }
    }

    uint8_t check = 0;
    if (!ReadByte(check)) {
        return;
    }
    ++s_.ReadPos; // the character after the checksum is passed over unexamined
    if (static_cast<uint8_t>(check + s_.RecordSum) != 0) {
        view_.ShowMessage(kChecksumMessage);
        s_.StopFlag = true;
    }
}

bool ProgrammingRun::ReadTwo(char (&out)[2]) {
    // A record cut short by the end of the text is a bad record: nothing past the
    // file's last character is ever used.
    if (s_.ReadPos + 2 > s_.HexLength) {
        BadRecord();
        return false;
    }
    out[0] = s_.HexText[static_cast<std::size_t>(++s_.ReadPos)];
    out[1] = s_.HexText[static_cast<std::size_t>(++s_.ReadPos)];
    return true;
}

bool ProgrammingRun::ReadByte(uint8_t& value) {
    char text[2];
    if (!ReadTwo(text)) {
        return false;
    }
    value = HexByte({text, 2});
    return true;
}

void ProgrammingRun::BadRecord() {
    view_.ShowMessage(kNotIntelHexMessage);
    s_.StopFlag = true;
}

bool ProgrammingRun::PortLost() {
    if (!portLost_ && ReportPortFault(view_)) {
        portLost_ = true;
        s_.StopFlag = true;
    }
    return portLost_;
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
        view_.ShowMessage(VerifyErrorMessage(s_.CurrentAddress));
        s_.StopFlag = true;
        return false;
    }
    SendCommand(s_, icsp::IncrementAddress, 0, kModeCommandOnly);
    ++s_.CurrentAddress;
    return true;
}

bool ProgrammingRun::ConfigurationWord(uint16_t address, uint8_t high, uint8_t low) {
    if (address < kConfigFirstWord || address > kConfigLastWord) {
        return true; // no memory the run writes: read for the checksum only
    }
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
    s_.TargetAddress = static_cast<uint16_t>(address - kEepromFirstWord);
    AdvanceTo(s_);
    ProgramDataByte(s_, value);
    const bool verified = VerifyDataByte(s_, value);
    if (PortLost()) {
        return false;
    }
    if (!verified) {
        view_.ShowMessage(VerifyErrorMessage(address));
        s_.StopFlag = true;
        return false;
    }
    SendCommand(s_, icsp::IncrementAddress, 0, kModeCommandOnly);
    ++s_.CurrentAddress;
    return true;
}

} // namespace korvex
