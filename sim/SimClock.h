// SPDX-License-Identifier: GPL-3.0-or-later
// Time as the simulated adapter and chip see it: advanced by the waits a command
// asks for and by a nominal cost for each port operation, never by the real
// clock, so that what a slow chip does depends only on what the PC sends, and a
// test sees the same thing on any machine. Passed on to another waiting service
// (for real waiting, or none).
#pragma once

#include "PortInterfaces.h"

#include <cstdint>

namespace korvex::sim {

class SimClock : public WaitService {
public:
    // The nominal times: a port operation and a delay unit (500 loop iterations
    // on a PC of the adapter's time).
    static constexpr uint64_t kPortOperationNs = 1000;
    static constexpr uint64_t kDelayUnitNs = 250;

    explicit SimClock(WaitService* inner = nullptr) : inner_(inner) {}

    void SpinUnits(int32_t count) override {
        nowNs_ += static_cast<uint64_t>(count) * kDelayUnitNs;
        if (inner_ != nullptr) {
            inner_->SpinUnits(count);
        }
    }
    void SleepMilliseconds(uint32_t ms) override {
        nowNs_ += static_cast<uint64_t>(ms) * 1'000'000;
        if (inner_ != nullptr) {
            inner_->SleepMilliseconds(ms);
        }
    }
    void SleepMicroseconds(uint32_t us) override {
        nowNs_ += static_cast<uint64_t>(us) * 1'000;
        if (inner_ != nullptr) {
            inner_->SleepMicroseconds(us);
        }
    }
    void CommandStarts() override {
        if (inner_ != nullptr) {
            inner_->CommandStarts();
        }
    }
    void CommandEnds() override {
        if (inner_ != nullptr) {
            inner_->CommandEnds();
        }
    }

    void PortOperation() { nowNs_ += kPortOperationNs; }
    uint64_t NowNs() const { return nowNs_; }

private:
    WaitService* inner_;
    uint64_t nowNs_ = 0;
};

} // namespace korvex::sim
