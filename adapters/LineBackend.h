// SPDX-License-Identifier: GPL-3.0-or-later
// The target's lines as a port sets and reads them, whatever the port: the
// programming sequences name lines (Adapter.h), and a line backend turns them into
// a parallel port's register writes (ParallelPortLines.h) or a GPIO chip's line
// values (platform/GpioLines.h), as its adapter description says.
#pragma once

#include "Adapter.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvex {

struct LineLevel {
    Line line;
    bool active;
};

class LineBackend {
public:
    virtual ~LineBackend() = default;

    virtual const Adapter& Description() const = 0;
    // "DB25 pin 5", "line 4 of gpiochip0"
    virtual std::string PinPlace(uint16_t pin) const = 0;

    // Sets these lines in one step. Lines the adapter lacks are passed over.
    virtual void Drive(std::span<const LineLevel> levels) = 0;
    // A step a link sends again and again (the clock edges of every frame),
    // resolved once: Prepare gives it a number, and DrivePrepared(number) does
    // what Drive(levels) would. By default the levels are kept and driven; a
    // backend that turns lines into registers keeps the registers' change.
    virtual std::size_t Prepare(std::span<const LineLevel> levels) {
        prepared_.emplace_back(levels.begin(), levels.end());
        return prepared_.size() - 1;
    }
    virtual void DrivePrepared(std::size_t step) { Drive(prepared_[step]); }
    // Lets the target have the data line: an open-drain data out let go, the
    // direction line set to input, or a shared GPIO line switched to input.
    virtual void ReleaseData() = 0;
    // The data line as the data-in line reads it.
    virtual bool ReadData() = 0;

    // For a wrong adapter's diagnosis: the port's other output pins that the
    // data-in line follows, each toggled alone with the adapter's lines
    // inactive; `inverted` where it reads the opposite. Nothing where the port
    // has no pins but the adapter's.
    virtual std::vector<LinePin> PinsDataFollows() { return {}; }

    // Set once the port behind the lines stopped working (a device unplugged).
    virtual std::optional<std::string> Fault() const { return std::nullopt; }

private:
    std::vector<std::vector<LineLevel>> prepared_;
};

} // namespace korvex
