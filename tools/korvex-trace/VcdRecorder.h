// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the adapter's lines as a value change dump that waveform viewers such as
// GTKWave open. Time is nominal: each port operation takes 1 us, each delay unit
// 250 ns, each sleep its milliseconds. It passes every operation on unchanged.
#pragma once

#include "PortLines.h"
#include "SimClock.h"

#include <cstdint>
#include <ostream>

namespace korvex::trace {

class VcdRecorder : public PortBackend, public WaitService {
public:
    static constexpr uint64_t kPortOperationNs = sim::SimClock::kPortOperationNs;
    static constexpr uint64_t kDelayUnitNs = sim::SimClock::kDelayUnitNs;

    VcdRecorder(PortBackend& port, WaitService& waits, uint16_t base, std::ostream& out);
    ~VcdRecorder() override;

    void Write(uint16_t port, uint8_t value) override;
    uint8_t Read(uint16_t port) override;
    std::optional<std::string> Acquire(uint16_t base) override { return port_.Acquire(base); }
    std::optional<std::string> Fault() const override { return port_.Fault(); }
    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
    void CommandStarts() override { waits_.CommandStarts(); }
    void CommandEnds() override { waits_.CommandEnds(); }

private:
    struct Lines {
        bool clock = false, dataToChip = true, dataRead = true, run = false, vpp = false;
    };
    void Emit(const Lines& next);

    PortBackend& port_;
    WaitService& waits_;
    uint16_t base_;
    std::ostream& out_;
    uint64_t now_ = 0;
    Lines lines_;
};

} // namespace korvex::trace
