#include "SimulatedAdapter.h"

#include "Wiring.h"

namespace korvex::sim {

SimulatedAdapter::SimulatedAdapter(IcspWire& target, uint16_t base)
    : target_(target), base_(base) {}

void SimulatedAdapter::Write(uint16_t port, uint8_t value) {
    if (port == base_ + wiring::kDataOffset) {
        data_ = value;
    } else if (port == base_ + wiring::kControlOffset) {
        control_ = value;
    } else {
        return;
    }
    target_.SetLines((data_ & wiring::kRunLine) != 0, (data_ & wiring::kProgrammingLine) != 0,
                     (data_ & wiring::kClockLine) != 0, (control_ & wiring::kDataLineLow) != 0);
}

uint8_t SimulatedAdapter::Read(uint16_t port) {
    if (port == base_ + wiring::kStatusOffset) {
        return target_.DataLine() ? wiring::kDataLineIn : 0x00;
    }
    return kEmptyPortStatus;
}

} // namespace korvex::sim
