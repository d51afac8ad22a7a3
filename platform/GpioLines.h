// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a Linux GPIO chip's lines (a Raspberry Pi's header, a USB GPIO
// board), through the kernel's GPIO character device with libgpiod 1.6 or 2,
// whichever the build found (GpioChip.h). The chip and any line given by name
// are resolved when the port is acquired (GpioResolution.h); every line of the
// adapter is then requested as "korvex", at its inactive level (data out low);
// data-in may be data-out's own line, switched to input to be read. The lines
// and the chip are given back when the backend goes away.
//
// A step sets the lines that change in one call of the library (with
// libgpiod 2 one ioctl, whatever their number; with 1.6 one a line); a read is
// one call.
//
// It is the command's port backend too, without registers: Acquire opens the
// chip and requests the lines, and Fault tells when the chip stopped working.
#pragma once

#include "GpioResolution.h"
#include "LineBackend.h"
#include "PortInterfaces.h"
#include "WireRecorder.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::platform {

class GpioLines : public LineBackend, public PortBackend {
public:
    // `chip`: a chip's name (gpiochip0, under /dev), a device's path or a
    // chip's label; empty: the first of the adapter's chips that is here.
    GpioLines(std::string chip, Adapter adapter);
    ~GpioLines() override;
    GpioLines(const GpioLines&) = delete;
    GpioLines& operator=(const GpioLines&) = delete;

    // Once acquired, with every line an offset of the chip.
    const Adapter& Description() const override { return adapter_; }
    // "GPIO17 (line 17 of gpiochip0, header pin 11)", "line 5 of gpiochip2"
    std::string PinPlace(uint16_t pin) const override;
    void Drive(std::span<const LineLevel> levels) override;
    void ReleaseData() override;
    bool ReadData() override;

    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return 0; }
    // Resolves the chip and the lines, then requests every line of the
    // adapter; a refusal says what stood in the way.
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override { return fault_; }

    // Every line and the chip given back.
    void Release();
    // Each set, direction change and read as a line: "gpio 3 1", "gpio 2 input",
    // "gpio 2 in 0".
    void SetTrace(TraceSink sink) { trace_ = std::move(sink); }
    // "gpiochip0", once acquired; until then the chip as the port gave it.
    std::string ChipName() const;
    // Once acquired: "gpiochip4 (pinctrl-rp1)", and where each line is.
    std::string ChipText() const { return found_.ChipText(); }
    std::vector<std::string> Found() const { return found_.Found(); }

private:
    struct Held {
        bool output = false;
        bool high = false; // the level last set
    };

    std::optional<std::string> Request();
    std::string HeldBy() const;
    void Lose(const char* what, uint16_t offset, int error);
    void Traced(uint16_t offset, const std::string& what);

    std::string chip_;
    Adapter file_;    // as the adapter gives it
    Adapter adapter_; // resolved
    GpioResolution found_;
    std::map<uint16_t, Held> lines_; // by offset: a shared data line once
    std::optional<std::string> fault_;
    TraceSink trace_;
};

} // namespace korvex::platform
