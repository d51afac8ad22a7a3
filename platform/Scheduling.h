// SPDX-License-Identifier: GPL-3.0-or-later
// A thread's scheduling policy, behind a seam so that tests can check what a
// command asks for without real priorities.
#pragma once

#include <cstdint>
#include <optional>
#include <sys/types.h>
#include <time.h>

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
    // False when the system does not allow it (no root, CAP_SYS_NICE or
    // RLIMIT_RTPRIO). Whatever SetLater arranged and is not yet due is forgotten.
    virtual bool Set(const SchedulingPolicy& policy) = 0;
    // Puts `policy` in force by itself at `atNs` of the monotonic clock, whatever
    // the thread is doing then (port operations that call no one), unless Set or
    // another SetLater comes first. False when that cannot be arranged.
    virtual bool SetLater(const SchedulingPolicy& policy, int64_t atNs) = 0;
};

// The real calls, for the thread that makes the object. SetLater uses a timer
// that sends that thread a signal (SIGRTMIN + 7) whose handler changes its
// policy; the handler stays installed for the process's whole life.
class ThreadScheduling : public Scheduling {
public:
    ThreadScheduling();
    // A change arranged and not yet due is made now.
    ~ThreadScheduling() override;
    ThreadScheduling(const ThreadScheduling&) = delete;
    ThreadScheduling& operator=(const ThreadScheduling&) = delete;

    SchedulingPolicy Current() override;
    bool Set(const SchedulingPolicy& policy) override;
    bool SetLater(const SchedulingPolicy& policy, int64_t atNs) override;

private:
    void Disarm();

    pid_t thread_;
    std::optional<timer_t> timer_; // made for the policy it puts in force
    SchedulingPolicy timerPolicy_{};
    std::optional<SchedulingPolicy> due_; // armed and not yet forgotten
};

} // namespace korvex::platform
