// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scheduling.h"

#include <pthread.h>
#include <sched.h>

namespace korvex::platform {

SchedulingPolicy ThreadScheduling::Current() {
    int policy = SCHED_OTHER;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) {
        return {};
    }
    return {policy, param.sched_priority};
}

bool ThreadScheduling::Set(const SchedulingPolicy& policy) {
    sched_param param{};
    param.sched_priority = policy.priority;
    return pthread_setschedparam(pthread_self(), policy.policy, &param) == 0;
}

} // namespace korvex::platform
