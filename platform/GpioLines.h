// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a Linux GPIO chip's lines (a Raspberry Pi's header, a USB GPIO
// board), through the kernel's GPIO character device with libgpiod 1.6: the
// adapter's pins are line offsets of the chip. Each line is requested on its
// own, as "korvex" (one request of several lines would set all of them at each
// write); data-in may be data-out's own line, switched to input to be read.
// The lines are requested when the port is acquired and given back, with the
// chip, when the backend goes away. Each set or read is one ioctl.
//
// It is the command's port backend too, without registers: Acquire opens the
// chip and requests the lines, and Fault tells when the chip stopped working.
#pragma once

#include "LineBackend.h"
#include "PortInterfaces.h"
#include "WireRecorder.h"

#include <map>
#include <optional>
#include <string>

struct gpiod_chip;
struct gpiod_line;

namespace korvex::platform {

class GpioLines : public LineBackend, public PortBackend {
public:
    // `chip`: a chip's name (gpiochip0, under /dev) or a device's path.
    GpioLines(std::string chip, Adapter adapter);
    ~GpioLines() override;
    GpioLines(const GpioLines&) = delete;
    GpioLines& operator=(const GpioLines&) = delete;

    const Adapter& Description() const override { return adapter_; }
    PortKind Kind() const override { return PortKind::Gpio; }
    std::string PinPlace(uint16_t pin) const override;
    void Drive(std::span<const LineLevel> levels) override;
    void ReleaseData() override;
    bool ReadData() override;

    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return 0; }
    // Opens the chip and requests every line of the adapter, each at its
    // inactive level (data out low); a refusal says what stood in the way.
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override { return fault_; }

    // Every line and the chip given back.
    void Release();
    // Each set, direction change and read as a line: "gpio 3 1", "gpio 2 input",
    // "gpio 2 in 0".
    void SetTrace(TraceSink sink) { trace_ = std::move(sink); }
    // "gpiochip0"
    const std::string& ChipName() const { return name_; }

private:
    struct Held {
        gpiod_line* line = nullptr;
        bool output = false;
        int value = 0; // the level last set, as 0 or 1
    };

    std::optional<std::string> Request();
    Held* HeldFor(Line line);
    void Set(Held& held, uint16_t offset, int value);
    void Lose(const char* what, uint16_t offset, int error);

    std::string chip_;
    std::string name_;
    Adapter adapter_;
    gpiod_chip* handle_ = nullptr;
    std::map<uint16_t, Held> lines_; // by offset: a shared data line once
    std::optional<std::string> fault_;
    TraceSink trace_;
};

} // namespace korvex::platform
