// SPDX-License-Identifier: GPL-3.0-or-later
#include "Scheduling.h"

#include <cerrno>
#include <csignal>
#include <mutex>
#include <sched.h>
#include <unistd.h>

namespace korvex::platform {

namespace {

constexpr int64_t kNsPerSecond = 1'000'000'000;

int TimerSignal() {
    return SIGRTMIN + 7;
}

// The policy travels in the signal's value, so that the handler needs no
// memory of ours: a signal still pending after its timer is gone is harmless.
int Encode(const SchedulingPolicy& p) {
    return p.policy << 8 | (p.priority & 0xFF);
}

// sched_setscheduler(0, ...) changes the calling thread, the one the timer
// signals; it is a plain system call.
void PutPolicyInForce(int /*signal*/, siginfo_t* info, void* /*context*/) {
    const int saved = errno;
    sched_param param{};
    param.sched_priority = info->si_value.sival_int & 0xFF;
    sched_setscheduler(0, info->si_value.sival_int >> 8, &param);
    errno = saved;
}

bool InstallHandler() {
    static std::once_flag once;
    static bool installed = false;
    std::call_once(once, [] {
        struct sigaction action {};
        action.sa_sigaction = PutPolicyInForce;
        action.sa_flags = SA_SIGINFO | SA_RESTART; // interrupted calls go on
        sigemptyset(&action.sa_mask);
        installed = sigaction(TimerSignal(), &action, nullptr) == 0;
    });
    return installed;
}

} // namespace

ThreadScheduling::ThreadScheduling() : thread_(gettid()) {}

ThreadScheduling::~ThreadScheduling() {
    if (due_) {
        Set(*due_);
    }
    if (timer_) {
        timer_delete(*timer_);
    }
}

SchedulingPolicy ThreadScheduling::Current() {
    sched_param param{};
    const int policy = sched_getscheduler(thread_);
    if (policy < 0 || sched_getparam(thread_, &param) != 0) {
        return {};
    }
    return {policy & ~SCHED_RESET_ON_FORK, param.sched_priority};
}

bool ThreadScheduling::Set(const SchedulingPolicy& policy) {
    Disarm();
    sched_param param{};
    param.sched_priority = policy.priority;
    return sched_setscheduler(thread_, policy.policy, &param) == 0;
}

bool ThreadScheduling::SetLater(const SchedulingPolicy& policy, int64_t atNs) {
    if (timer_ && timerPolicy_ != policy) {
        Disarm();
        timer_delete(*timer_);
        timer_.reset();
    }
    if (!timer_) {
        if (!InstallHandler()) {
            return false;
        }
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = TimerSignal();
        event.sigev_value.sival_int = Encode(policy);
        event._sigev_un._tid = thread_; // sigev_notify_thread_id, which glibc 2.36 lacks
        timer_t timer{};
        if (timer_create(CLOCK_MONOTONIC, &event, &timer) != 0) {
            return false;
        }
        timer_ = timer;
        timerPolicy_ = policy;
    }
    itimerspec when{};
    when.it_value.tv_sec = static_cast<time_t>(atNs / kNsPerSecond);
    when.it_value.tv_nsec = static_cast<long>(atNs % kNsPerSecond);
    if (timer_settime(*timer_, TIMER_ABSTIME, &when, nullptr) != 0) {
        return false;
    }
    due_ = policy;
    return true;
}

void ThreadScheduling::Disarm() {
    if (timer_ && due_) {
        const itimerspec never{};
        timer_settime(*timer_, 0, &never, nullptr);
    }
    due_.reset();
}

} // namespace korvex::platform
