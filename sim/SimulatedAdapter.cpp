// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedAdapter.h"

namespace korvex::sim {

namespace {
uint16_t Address(uint16_t base, Register reg) {
    return static_cast<uint16_t>(base + static_cast<uint16_t>(reg));
}
} // namespace

SimulatedAdapter::SimulatedAdapter(IcspWire& target, uint16_t base, const AdapterWiring& wiring)
    : target_(target), base_(base), wiring_(wiring) {}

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
    const bool released = !wiring_.release || Active(*wiring_.release);
    const bool supplied = !wiring_.supply || Active(*wiring_.supply);
    const bool supply = supplied && released && !faults_.unpowered;
    const bool vpp = wiring_.programmingVoltage && Active(*wiring_.programmingVoltage) &&
                     !faults_.unpowered && !faults_.noProgrammingVoltage;
    std::optional<uint64_t> now;
    if (clock_ != nullptr) {
        now = clock_->NowNs();
    }
    const bool driving = !wiring_.dataDrive || Active(*wiring_.dataDrive);
    WireLines lines;
    lines.supply = supply;
    lines.programmingVoltage = vpp;
    lines.clock = Active(wiring_.clock);
    lines.pcPullsDataLow = Active(wiring_.dataLow) && driving;
    lines.mclrHeldLow = wiring_.mclr && Active(*wiring_.mclr);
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
