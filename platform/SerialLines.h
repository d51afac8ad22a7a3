// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a serial port's modem lines (a JDM or K8048 board on
// /dev/ttyS0, or on a USB serial cable's /dev/ttyUSB0): the pins are DE-9 pin
// numbers (De9.h), DTR and RTS set as modem lines, TxD held high by a break,
// CTS, DSR, DCD and RI read. The port is opened without becoming the
// controlling terminal and claimed for this program alone (TIOCEXCL); each
// change of a line is one ioctl, and on a USB serial cable each costs about a
// millisecond (a USB transfer), which makes a whole chip take minutes there.
//
// It is the command's port backend too, without registers: Acquire opens the
// port, and Fault tells when it stopped working (unplugged).
#pragma once

#include "LineBackend.h"
#include "PortInterfaces.h"
#include "WireRecorder.h"

#include <optional>
#include <string>

namespace korvex::platform {

class SerialLines : public LineBackend, public PortBackend {
public:
    SerialLines(std::string device, Adapter adapter);
    ~SerialLines() override;
    SerialLines(const SerialLines&) = delete;
    SerialLines& operator=(const SerialLines&) = delete;

    const Adapter& Description() const override { return adapter_; }
    std::string PinPlace(uint16_t pin) const override;
    void Drive(std::span<const LineLevel> levels) override;
    void ReleaseData() override;
    bool ReadData() override;
    std::vector<LinePin> PinsDataFollows() override;

    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return 0; }
    // Opens and claims the port, every line inactive; a refusal says what stood
    // in the way (no such port, another program's, the dialout group).
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override { return fault_; }

    const std::string& Device() const { return device_; }
    // Whether the port is a USB serial cable's (ttyUSB, ttyACM), where each
    // change of a line costs a USB transfer.
    bool OverUsb() const;
    // Each change and read as a line: "serial DTR 1", "serial CTS in 0".
    void SetTrace(TraceSink sink) { trace_ = std::move(sink); }

private:
    // Sets the output pins as `high` says, one ioctl a line that changes.
    void SetPins(const bool (&high)[10]);
    bool PinHigh(uint16_t pin);
    void Lose(const char* what, int error);
    void Close();

    std::string device_;
    Adapter adapter_;
    int fd_ = -1;
    bool high_[10] = {}; // the output pins as last set, by DE-9 number
    std::optional<std::string> fault_;
    TraceSink trace_;
};

} // namespace korvex::platform
