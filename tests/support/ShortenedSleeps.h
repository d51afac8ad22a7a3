// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated chip's clock as the waiting service, with every millisecond
// or microsecond sleep the code asks for cut to `sleepUs` microseconds while that is set: the
// code's own waits, made too short on purpose.
#pragma once

#include "PortInterfaces.h"
#include "SimClock.h"

#include <optional>

namespace korvex::testing {

class ShortenedSleeps : public WaitService {
public:
    explicit ShortenedSleeps(sim::SimClock& clock) : clock_(clock) {}

    void SpinUnits(int32_t count) override { clock_.SpinUnits(count); }
    void SleepMilliseconds(uint32_t ms) override {
        if (sleepUs) {
            clock_.SpinUnits(static_cast<int32_t>(*sleepUs * 1000 / sim::SimClock::kDelayUnitNs));
        } else {
            clock_.SleepMilliseconds(ms);
        }
    }

    void SleepMicroseconds(uint32_t us) override {
        if (sleepUs) {
            clock_.SpinUnits(static_cast<int32_t>(*sleepUs * 1000 / sim::SimClock::kDelayUnitNs));
        } else {
            clock_.SleepMicroseconds(us);
        }
    }

    std::optional<uint32_t> sleepUs;

private:
    sim::SimClock& clock_;
};

} // namespace korvex::testing
