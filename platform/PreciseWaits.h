// Waits for a real run on Linux: delay units are the 500-iteration spin; the
// millisecond sleep runs to an absolute deadline on the monotonic clock, with a
// small timer slack so that the kernel does not stretch each short sleep, and
// watches the clock for its last 150 us so that it ends on time.
#pragma once

#include "PortLines.h"

namespace korvex::platform {

class PreciseWaits : public WaitService {
public:
    PreciseWaits();
    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
};

} // namespace korvex::platform
