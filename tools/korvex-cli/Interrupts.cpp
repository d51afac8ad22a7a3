// SPDX-License-Identifier: GPL-3.0-or-later
#include "Interrupts.h"

#include <csignal>

namespace korvex::cli {

namespace {

volatile std::sig_atomic_t gSignal = 0;

extern "C" void NoteSignal(int signal) {
    if (gSignal == 0) {
        gSignal = signal;
    }
}

} // namespace

void CatchInterrupts() {
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    // A file size limit (ulimit -f) reached: the write fails and is reported,
    // rather than the process being killed in the middle of a chip.
    std::signal(SIGXFSZ, SIG_IGN);
    // The terminal closed; unless started with nohup, which asks to go on.
    struct sigaction before {};
    sigaction(SIGHUP, nullptr, &before);
    if (before.sa_handler != SIG_IGN) {
        sigaction(SIGHUP, &action, nullptr);
    }
}

int InterruptSignal() {
    return gSignal;
}

} // namespace korvex::cli
