// SPDX-License-Identifier: GPL-3.0-or-later
// The programming adapter on a parallel port, with a target behind it, wired as
// its wiring description says (the Korvex adapter's unless another is given):
// a PC that drives it as another adapter reaches no chip, as on a bench.
// Only one base address has the adapter; at any other nothing is attached.
#pragma once

#include "AdapterWiring.h"
#include "IcspWire.h"
#include "PortInterfaces.h"
#include "SimClock.h"

#include <array>

namespace korvex::sim {

class SimulatedAdapter : public PortBackend {
public:
    // What a status read returns where nothing is attached (floating inputs).
    static constexpr uint8_t kEmptyPortStatus = 0x7F;

    // The ways the adapter can fail: nothing on the cable (every status read is
    // the port's idle input, the chip sees nothing); no supply (the chip never
    // enters programming mode and the data line reads low); no programming
    // voltage at MCLR (the chip runs its program and ignores the clock).
    struct Faults {
        bool absent = false;
        bool unpowered = false;
        bool noProgrammingVoltage = false;
    };

    explicit SimulatedAdapter(IcspWire& target, uint16_t base = kLpt1Base,
                              const AdapterWiring& wiring = kKorvexWiring);

    // Another adapter's wiring, from the next write on.
    void SetWiring(const AdapterWiring& wiring) {
        wiring_ = wiring;
        Resolve();
    }
    const AdapterWiring& Wiring() const { return wiring_; }
    void SetFaults(const Faults& faults) {
        faults_ = faults;
        Resolve();
    }
    const Faults& GetFaults() const { return faults_; }
    // The clock each port operation advances, and the chip's time: without one
    // the chip cannot tell how long a cycle had.
    void SetClock(SimClock* clock) { clock_ = clock; }

    void Write(uint16_t port, uint8_t value) override;
    uint8_t Read(uint16_t port) override;

    uint16_t Base() const { return base_; }
    uint8_t DataRegister() const { return data_; }
    uint8_t ControlRegister() const { return control_; }

private:
    // A line of the wiring as the registers show it, both in one value (the
    // data register in the low byte, the control register in the high one):
    // active while its bits are set, or clear where it is active when clear.
    // A line the wiring lacks, or a fault takes, has no bits: always active
    // where `whenClear`, never otherwise.
    struct Probe {
        uint16_t bits = 0;
        bool whenClear = false;
        bool Active(uint16_t registers) const { return ((registers & bits) != 0) != whenClear; }
    };
    // The wiring and the faults as the wire's lines (PackedLines) by the
    // registers' values, found again whenever either changes: every port
    // write asks them. Each probe follows one register, or none: its bit in
    // the probes' value comes from that register's table, or is constant.
    enum ProbeBit : uint8_t {
        kSupplyProbe = 0x01,
        kReleaseProbe = 0x02,
        kVppProbe = 0x04,
        kClockProbe = 0x08,
        kDataLowProbe = 0x10,
        kDataDriveProbe = 0x20,
        kMclrProbe = 0x40,
    };
    std::array<uint8_t, 256> byData_{};    // the probes the data register sets
    std::array<uint8_t, 256> byControl_{}; // the probes the control register sets
    uint8_t constantProbes_ = 0;           // those active whatever the registers hold
    std::array<uint8_t, 128> lines_{};     // the wire's lines by the probes

    void Resolve();
    void Drive();

    IcspWire& target_;
    uint16_t base_;
    AdapterWiring wiring_;
    Faults faults_;
    SimClock* clock_ = nullptr;
    uint8_t data_ = 0;
    uint8_t control_ = 0;
    bool stale_ = true; // the lines not yet driven as the wiring and faults now say
};

} // namespace korvex::sim
