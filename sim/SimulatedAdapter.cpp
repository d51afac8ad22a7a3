// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedAdapter.h"

#include "Wiring.h"

namespace korvex::sim {

SimulatedAdapter::SimulatedAdapter(IcspWire& target, uint16_t base)
    : target_(target), base_(base) {}

void SimulatedAdapter::Write(uint16_t port, uint8_t value) {
    if (clock_ != nullptr) {
        clock_->PortOperation();
    }
    if (port == base_ + wiring::kDataOffset) {
        data_ = value;
    } else if (port == base_ + wiring::kControlOffset) {
        control_ = value;
    } else {
        return;
    }
    Drive();
}

void SimulatedAdapter::Drive() {
    if (faults_.absent) {
        return; // the lines end at the port
    }
    const bool supply = (data_ & wiring::kRunLine) != 0 && !faults_.unpowered;
    const bool vpp = (data_ & wiring::kProgrammingLine) != 0 && !faults_.unpowered &&
                     !faults_.noProgrammingVoltage;
    target_.SetLines(supply, vpp, (data_ & wiring::kClockLine) != 0,
                     (control_ & wiring::kDataLineLow) != 0,
                     clock_ != nullptr ? clock_->NowNs() : 0);
}

uint8_t SimulatedAdapter::Read(uint16_t port) {
    if (clock_ != nullptr) {
        clock_->PortOperation();
    }
    if (port != base_ + wiring::kStatusOffset || faults_.absent) {
        return kEmptyPortStatus;
    }
    if (faults_.unpowered) {
        return 0x00; // the pull-up has no supply: the line stays low
    }
    return target_.DataLine() ? wiring::kDataLineIn : 0x00;
}

} // namespace korvex::sim
