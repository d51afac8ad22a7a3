// Waits for a real run on Linux: delay units are the 500-iteration spin; the
// millisecond wait runs to an absolute deadline on the monotonic clock. Waits of
// up to 10 ms (all the protocol asks for) watch the clock throughout; longer ones
// sleep with a small timer slack and watch the clock for their last 150 us.
#pragma once

#include "PortLines.h"

namespace korvex::platform {

inline constexpr int32_t kSpinIterationsPerUnit = 500;

// One delay unit: 500 iterations of an empty count-down loop the compiler must keep.
void SpinOneUnit();

class PreciseWaits : public WaitService {
public:
    PreciseWaits();
    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
};

} // namespace korvex::platform
