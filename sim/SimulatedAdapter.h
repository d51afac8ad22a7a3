// The programming adapter on a parallel port, with a target behind it, wired as
// Wiring.h says. Only one base address has the adapter; at any other nothing is
// attached.
#pragma once

#include "IcspWire.h"
#include "PortLines.h"
#include "Wiring.h"

namespace korvex::sim {

class SimulatedAdapter : public PortBackend {
public:
    // What a status read returns where nothing is attached (floating inputs).
    static constexpr uint8_t kEmptyPortStatus = 0x7F;

    explicit SimulatedAdapter(IcspWire& target, uint16_t base = wiring::kLpt1Base);

    void Write(uint16_t port, uint8_t value) override;
    uint8_t Read(uint16_t port) override;

    uint16_t Base() const { return base_; }
    uint8_t DataRegister() const { return data_; }
    uint8_t ControlRegister() const { return control_; }

private:
    IcspWire& target_;
    uint16_t base_;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
};

} // namespace korvex::sim
