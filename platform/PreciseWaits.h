// Waits for a real run on Linux: delay units are the 500-iteration spin; the
// millisecond wait runs to an absolute deadline on the monotonic clock. Waits of
// up to 10 ms (all the protocol asks for) watch the clock throughout; longer ones
// sleep with a small timer slack and watch the clock for their last 150 us.
#pragma once

#include "SystemWaits.h"

namespace korvex::platform {

// The delay-unit spin is SystemWaits' own; only the millisecond wait differs.
class PreciseWaits : public SystemWaits {
public:
    PreciseWaits();
    void SleepMilliseconds(uint32_t ms) override;
};

} // namespace korvex::platform
