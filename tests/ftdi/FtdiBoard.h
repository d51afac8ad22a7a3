// SPDX-License-Identifier: GPL-3.0-or-later
// A board on an FTDI chip's D0-D7, wired as an adapter description says (pins
// 0-7), with a simulated chip behind it: what the chip sees of each byte the
// FTDI chip puts on its pins in synchronous bit-bang mode, and what the pins
// read. Outputs drive their pins; an input reads the board's data line where
// data-in is wired to it and its own pull-up (high) elsewhere. The data line
// is open drain: data out pulls it low through its resistor while it is
// inactive (low, or high where it is inverted), and the direction line, where
// there is one, is active.
#pragma once

#include "Adapter.h"
#include "SimulatedChip.h"

#include <cstdint>

namespace korvex::standin {

class FtdiBoard {
public:
    FtdiBoard(Adapter wiring, sim::SimulatedChip& chip) : wiring_(std::move(wiring)), chip_(chip) {}

    void SetOutputs(uint8_t mask) { outputs_ = mask; }
    uint8_t Outputs() const { return outputs_; }

    // The pins as they read now.
    uint8_t Sample() const {
        uint8_t pins = 0;
        for (unsigned pin = 0; pin < 8; ++pin) {
            const bool high =
                (outputs_ >> pin & 1U) != 0 ? (latched_ >> pin & 1U) != 0 : InputHigh(pin);
            pins = static_cast<uint8_t>(pins | (high ? 1U << pin : 0U));
        }
        return pins;
    }

    // A byte on the pins at `nowNs` of the chip's time.
    void Apply(uint8_t byte, uint64_t nowNs) {
        latched_ = byte;
        const bool supply = (!wiring_.Has(Line::Vdd) || Active(Line::Vdd)) &&
                            (!wiring_.Has(Line::Run) || Active(Line::Run));
        const bool driven = Driven(Line::DataOut) &&
                            (!wiring_.Has(Line::DataDirection) || Active(Line::DataDirection));
        const LinePin& out = *wiring_.Pin(Line::DataOut);
        const bool pullsLow = driven && PinHigh(out.pin) == out.inverted; // high releases it
        chip_.SetLines(supply, Active(Line::Vpp), Active(Line::Clock), pullsLow, nowNs);
    }

    const Adapter& Wiring() const { return wiring_; }

private:
    bool PinHigh(uint16_t pin) const { return (latched_ >> pin & 1U) != 0; }
    bool Driven(Line line) const {
        const auto& pin = wiring_.Pin(line);
        return pin && (outputs_ >> pin->pin & 1U) != 0;
    }
    bool Active(Line line) const {
        const auto& pin = wiring_.Pin(line);
        return pin && Driven(line) && PinHigh(pin->pin) != pin->inverted;
    }
    bool InputHigh(unsigned pin) const {
        const auto& in = wiring_.Pin(Line::DataIn);
        if (in && in->pin == pin) {
            return chip_.DataLine() != in->inverted;
        }
        return true; // the chip's own pull-up
    }

    Adapter wiring_;
    sim::SimulatedChip& chip_;
    uint8_t outputs_ = 0;
    uint8_t latched_ = 0xFF;
};

} // namespace korvex::standin
