// SPDX-License-Identifier: GPL-3.0-or-later
// The calling thread's scheduling policy, behind a seam so that tests can check
// what a command asks for without real priorities.
#pragma once

namespace korvex::platform {

struct SchedulingPolicy {
    int policy = 0;   // SCHED_OTHER, SCHED_FIFO, ...
    int priority = 0; // the static priority; 0 outside the real-time policies
    bool operator==(const SchedulingPolicy&) const = default;
};

class Scheduling {
public:
    virtual ~Scheduling() = default;
    virtual SchedulingPolicy Current() = 0;
    // False when the system does not allow it (no root, CAP_SYS_NICE or RLIMIT_RTPRIO).
    virtual bool Set(const SchedulingPolicy& policy) = 0;
};

// The real calls, for the thread that makes them.
class ThreadScheduling : public Scheduling {
public:
    SchedulingPolicy Current() override;
    bool Set(const SchedulingPolicy& policy) override;
};

} // namespace korvex::platform
