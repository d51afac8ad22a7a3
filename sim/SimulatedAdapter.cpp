// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedAdapter.h"

#include <utility>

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
    const std::pair<ProbeBit, Probe> probes[] = {
        {kReleaseProbe, probe(wiring_.release, kAlways)},
        {kSupplyProbe, faults_.unpowered ? kNever : probe(wiring_.supply, kAlways)},
        {kVppProbe, faults_.unpowered || faults_.noProgrammingVoltage
                        ? kNever
                        : probe(wiring_.programmingVoltage, kNever)},
        {kClockProbe, probe(wiring_.clock, kNever)},
        {kDataLowProbe, probe(wiring_.dataLow, kNever)},
        {kDataDriveProbe, probe(wiring_.dataDrive, kAlways)},
        {kMclrProbe, probe(wiring_.mclr, kNever)},
    };
    byData_.fill(0);
    byControl_.fill(0);
    constantProbes_ = 0;
    for (const auto& [bit, p] : probes) {
        if (p.bits == 0) {
            constantProbes_ |= p.whenClear ? bit : 0;
            continue;
        }
        const bool inControl = (p.bits & 0xFF00) != 0;
        for (unsigned value = 0; value < 256; ++value) {
            const auto registers = static_cast<uint16_t>(inControl ? value << 8 : value);
            if (p.Active(registers)) {
                (inControl ? byControl_ : byData_)[value] |= bit;
            }
        }
    }
    for (unsigned active = 0; active < lines_.size(); ++active) {
        const auto on = [active](uint8_t bit) { return (active & bit) != 0; };
        lines_[active] = PackedLines({.supply = on(kSupplyProbe) && on(kReleaseProbe),
                                      .programmingVoltage = on(kVppProbe),
                                      .clock = on(kClockProbe),
                                      .pcPullsDataLow = on(kDataLowProbe) && on(kDataDriveProbe),
                                      .mclrHeldLow = on(kMclrProbe)});
    }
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
    std::optional<uint64_t> now;
    if (clock_ != nullptr) {
        now = clock_->NowNs();
    }
    const auto probes =
        static_cast<uint8_t>(byData_[data_] | byControl_[control_] | constantProbes_);
    target_.SetPackedLines(lines_[probes], now);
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
