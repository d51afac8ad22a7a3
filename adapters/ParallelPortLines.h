// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a parallel port: its lines as bits of the data and control
// registers (DB25 pins, Db25.h) of the port at `base`, written through its
// port backend.
// One step writes each register that holds one of its lines once, in the order
// of the lines, with the bits of the other lines as the latest step left them;
// bits of no line stay 0. So on Korvex's own adapter a step of a sequence is
// the one register write it always was.
#pragma once

#include "LineBackend.h"
#include "PortInterfaces.h"

#include <array>

namespace korvex {

class ParallelPortLines : public LineBackend {
public:
    // The adapter must be one a parallel port can drive (AdapterError).
    ParallelPortLines(Adapter adapter, PortBackend& port, uint16_t base);

    const Adapter& Description() const override { return adapter_; }
    std::string PinPlace(uint16_t pin) const override;
    void Drive(std::span<const LineLevel> levels) override;
    void ReleaseData() override;
    bool ReadData() override;
    std::vector<LinePin> PinsDataFollows() override;
    std::optional<std::string> Fault() const override { return port_.Fault(); }
    uint16_t Base() const { return base_; }

    // A register's value with every line of `adapter` inactive and data out
    // low, as a port is left when it is claimed (offset 0: data, 2: control).
    static uint8_t IdleRegister(const Adapter& adapter, uint16_t offset);

private:
    // The registers as this backend last wrote them, from the idle values at
    // the first step (inline: every step asks).
    void At() {
        if (!started_) {
            Start();
        }
    }
    void Start();
    uint8_t& Shadow(uint16_t offset) { return offset == 0 ? data_ : control_; }

    // Each output line's register and bit, and whether the bit is set while the
    // line is active: found once, since every bit of every frame goes through
    // Drive.
    struct Resolved {
        bool output = false;
        uint16_t offset = 0;
        uint8_t bit = 0;
        bool setWhenActive = false;
    };

    Adapter adapter_;
    PortBackend& port_;
    uint16_t base_;
    std::array<Resolved, kLineCount> lines_{};
    bool started_ = false;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
};

} // namespace korvex
