// The waiting service of a real run: delay units are an empty 500-iteration
// count-down loop, the millisecond sleep runs on the monotonic clock.
#pragma once

#include "PortLines.h"

namespace korvex {

inline constexpr int32_t kSpinIterationsPerUnit = 500;

// One delay unit: 500 iterations of a loop the compiler must keep.
void SpinOneUnit();

class SystemWaits : public WaitService {
public:
    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
};

} // namespace korvex
