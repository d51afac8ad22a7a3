// SPDX-License-Identifier: GPL-3.0-or-later
// How the kernel stand-in ends a program that made a request it has no
// business making: a line on standard error naming the request's fields, and
// status 97, so that a test fails.
#pragma once

#include <cstdio>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvex::standin {

[[noreturn]] inline void Reject(const char* what, unsigned long request) {
    std::fprintf(stderr,
                 "kernel stand-in: %s (request %08lX: type %02X, number %02X, "
                 "direction %u, size %u)\n",
                 what, request, static_cast<unsigned>(_IOC_TYPE(request)),
                 static_cast<unsigned>(_IOC_NR(request)), static_cast<unsigned>(_IOC_DIR(request)),
                 static_cast<unsigned>(_IOC_SIZE(request)));
    std::fflush(stderr);
    _exit(97);
}

} // namespace korvex::standin
