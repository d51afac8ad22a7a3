// SPDX-License-Identifier: GPL-3.0-or-later
// Processes that keep a core busy each, as a compiler or a browser would: started
// for one measurement and ended by their process ids. Each also ends itself
// after a few minutes, should the benchmark die first.
#pragma once

#include <csignal>
#include <cstdint>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace korvex::bench {

class BusyNeighbours {
public:
    static constexpr unsigned kMostSeconds = 300;

    explicit BusyNeighbours(int count) {
        for (int i = 0; i < count; ++i) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::alarm(kMostSeconds);
                volatile uint64_t spins = 0;
                for (;;) {
                    spins = spins + 1;
                }
            }
            if (pid > 0) {
                pids_.push_back(pid);
            }
        }
    }
    ~BusyNeighbours() {
        for (pid_t pid : pids_) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    BusyNeighbours(const BusyNeighbours&) = delete;
    BusyNeighbours& operator=(const BusyNeighbours&) = delete;
    bool AllStarted(int count) const { return static_cast<int>(pids_.size()) == count; }

private:
    std::vector<pid_t> pids_;
};

} // namespace korvex::bench
