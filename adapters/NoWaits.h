// SPDX-License-Identifier: GPL-3.0-or-later
// A waiting service that returns at once: for tests, tools and simulated runs
// where only the order of what is sent matters, not its timing.
#pragma once

#include "PortInterfaces.h"

namespace korvex {

class NoWaits : public WaitService {
public:
    void SpinUnits(int32_t) override {}
    void SleepMilliseconds(uint32_t) override {}
    void SleepMicroseconds(uint32_t) override {}
};

} // namespace korvex
