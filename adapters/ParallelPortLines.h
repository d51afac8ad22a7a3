// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a parallel port: its lines as bits of the data and control
// registers (DB25 pins, Db25.h) of the port at `base`, written through its
// port backend.
// One step writes each register that holds one of its lines once, in the order
// of the lines, with the bits of the other lines as the latest step left them;
// bits of no line stay 0. So on Korvex's own adapter a step of a sequence is
// the one register write it always was.
#pragma once

#include "Db25.h"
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
    std::size_t Prepare(std::span<const LineLevel> levels) override;
    void DrivePrepared(std::size_t step) override;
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
    // The shadow of the data register (offset 0) or of the control register.
    static std::size_t Index(uint16_t offset) { return offset == 0 ? 0 : 1; }
    uint8_t& Shadow(uint16_t offset) { return registers_[Index(offset)]; }

    // What setting a line to a level does to its register: the register
    // (0: data, 1: control), the line's bit (0: no output line) and the
    // bit's value. Found once for every line and level, since every bit of
    // every frame goes through Drive.
    struct Effect {
        uint8_t reg = 0;
        uint8_t bit = 0;
        uint8_t value = 0;
    };

    Adapter adapter_;
    PortBackend& port_;
    uint16_t base_;
    // A prepared step: each register's bits it keeps and those it sets, and
    // the registers it writes, in order (0: data, 1: control).
    struct Plan {
        std::array<uint8_t, 2> keep{0xFF, 0xFF};
        std::array<uint8_t, 2> set{};
        std::array<uint8_t, 2> order{};
        uint8_t writes = 0;
    };
    // Inline: every step of every bit writes.
    void Write(std::size_t reg) {
        constexpr uint16_t kOffsets[] = {db25::kDataOffset, db25::kControlOffset};
        port_.Write(static_cast<uint16_t>(base_ + kOffsets[reg]), registers_[reg]);
    }

    std::array<std::array<Effect, 2>, kLineCount> effects_{}; // by line, inactive and active
    std::vector<Plan> plans_;
    const db25::Pin* dataIn_ = nullptr; // the data-in line's pin, if any
    bool started_ = false;
    std::array<uint8_t, 2> registers_{}; // data, control
};

} // namespace korvex
