#include "SimulatedAdapter.h"

namespace korvex::sim {

SimulatedAdapter::SimulatedAdapter(IcspWire& target, uint16_t base)
    : target_(target), base_(base) {}

void SimulatedAdapter::Write(uint16_t port, uint8_t value) {
    if (port == base_) {
        data_ = value;
    } else if (port == base_ + 2) {
        control_ = value;
    } else {
        return;
    }
    target_.SetLines((data_ & 0x02) != 0, (data_ & 0x08) != 0, (data_ & 0x01) != 0,
                     (control_ & 0x01) != 0);
}

uint8_t SimulatedAdapter::Read(uint16_t port) {
    if (port == base_ + 1) {
        return target_.DataLine() ? 0x40 : 0x00;
    }
    return kEmptyPortStatus;
}

} // namespace korvex::sim
