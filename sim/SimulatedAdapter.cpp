// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedAdapter.h"

namespace korvex::sim {

namespace {
uint16_t Address(uint16_t base, Register reg) {
    return static_cast<uint16_t>(base + static_cast<uint16_t>(reg));
}

// The line's bits in the registers' value: the control register's, or else
// the data register's.
uint16_t BitsOf(const Line& line) {
    return line.reg == Register::Control ? static_cast<uint16_t>(line.bit << 8) : line.bit;
}
} // namespace

SimulatedAdapter::SimulatedAdapter(IcspWire& target, uint16_t base, const AdapterWiring& wiring)
    : target_(target), base_(base), wiring_(wiring) {
    Resolve();
}

void SimulatedAdapter::Resolve() {
    stale_ = true;
    constexpr Probe kAlways{0, true};
    constexpr Probe kNever{0, false};
    const auto probe = [](const std::optional<Line>& line, const Probe& without) {
        return line ? Probe{BitsOf(*line), line->whenClear} : without;
    };
    probes_.release = probe(wiring_.release, kAlways);
    probes_.supply = faults_.unpowered ? kNever : probe(wiring_.supply, kAlways);
    probes_.programmingVoltage = faults_.unpowered || faults_.noProgrammingVoltage
                                     ? kNever
                                     : probe(wiring_.programmingVoltage, kNever);
    probes_.clock = probe(wiring_.clock, kNever);
    probes_.dataLow = probe(wiring_.dataLow, kNever);
    probes_.dataDrive = probe(wiring_.dataDrive, kAlways);
    probes_.mclr = probe(wiring_.mclr, kNever);
}

void SimulatedAdapter::Write(uint16_t port, uint8_t value) {
    if (clock_ != nullptr) {
        clock_->PortOperation();
    }
    uint8_t* reg = port == Address(base_, Register::Data)      ? &data_
                   : port == Address(base_, Register::Control) ? &control_
                                                               : nullptr;
    if (reg == nullptr) {
        return;
    }
    // The same value again changes no line: the chip sees nothing (the next
    // change brings the time along).
    if (*reg == value && !stale_) {
        return;
    }
    *reg = value;
    stale_ = false;
    Drive();
}

void SimulatedAdapter::Drive() {
    if (faults_.absent) {
        return; // the lines end at the port
    }
    const auto registers = static_cast<uint16_t>(data_ | (control_ << 8));
    std::optional<uint64_t> now;
    if (clock_ != nullptr) {
        now = clock_->NowNs();
    }
    WireLines lines;
    lines.supply = probes_.supply.Active(registers) && probes_.release.Active(registers);
    lines.programmingVoltage = probes_.programmingVoltage.Active(registers);
    lines.clock = probes_.clock.Active(registers);
    lines.pcPullsDataLow = probes_.dataLow.Active(registers) && probes_.dataDrive.Active(registers);
    lines.mclrHeldLow = probes_.mclr.Active(registers);
    target_.SetLines(lines, now);
}

uint8_t SimulatedAdapter::Read(uint16_t port) {
    if (clock_ != nullptr) {
        clock_->PortOperation();
    }
    if (port != Address(base_, wiring_.dataIn.reg) || faults_.absent) {
        return kEmptyPortStatus;
    }
    // Unpowered, the pull-up has no supply: the line stays low.
    const bool high = !faults_.unpowered && target_.DataLine();
    const bool bitSet = high != wiring_.dataIn.whenClear;
    return bitSet ? wiring_.dataIn.bit : 0x00;
}

} // namespace korvex::sim
