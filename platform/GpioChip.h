// SPDX-License-Identifier: GPL-3.0-or-later
// One GPIO chip as GpioLines drives it, through the libgpiod the build found
// (platform/CMakeLists.txt asks pkg-config for its version):
//   GpioChipV1.cpp  libgpiod 1.6, over the kernel's first GPIO interface: each
//                   line a request of its own (a request sets all its lines at
//                   once), so a set of several lines is one call per line;
//   GpioChipV2.cpp  libgpiod 2, over the second interface: one request for all
//                   the adapter's lines, a set of lines one call, a direction
//                   change one call that reconfigures the request.
// Both answer these calls alike, so that everything else of the GPIO backend
// (resolution, refusals, what the lines do) is shared.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace korvex::platform {

struct GpioLineInfo {
    std::string name;     // empty where the chip names none
    std::string consumer; // who holds it, where someone does
    bool used = false;
};

struct GpioLineSetting {
    uint16_t offset = 0;
    bool output = false;
    bool high = false; // an output's level
};

class GpioChip {
public:
    // Opens the chip at a device's path; null, with errno set, where it cannot be.
    static std::unique_ptr<GpioChip> Open(const std::string& path);
    // "libgpiod 1.6.3", "libgpiod 2.2.1"
    static std::string Library();

    virtual ~GpioChip() = default;
    virtual const std::string& Name() const = 0;  // "gpiochip0"
    virtual const std::string& Label() const = 0; // "pinctrl-bcm2711"
    virtual unsigned LineCount() const = 0;
    // What the kernel says of a line now; nothing, with errno set, where it cannot.
    virtual std::optional<GpioLineInfo> Info(uint16_t offset) = 0;

    // Requests the lines as "korvex", each as given: 0, or the error where the
    // kernel refused (EBUSY: a line is held). Release gives them back.
    virtual int Request(std::span<const GpioLineSetting> lines) = 0;
    // Sets these requested output lines' levels: 0 or the error.
    virtual int Set(std::span<const GpioLineSetting> levels) = 0;
    // Turns one requested line into an input, or an output at its level.
    virtual int Direct(const GpioLineSetting& line) = 0;
    // The level a requested line reads: 0 or 1, or -1 with errno set.
    virtual int Get(uint16_t offset) = 0;
    virtual void Release() = 0;
};

} // namespace korvex::platform
