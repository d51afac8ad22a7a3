// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinuxSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <unistd.h>

#if defined(__x86_64__) || defined(__i386__)
#include <sys/io.h>
#define KORVEX_HAS_RAW_IO 1
#endif

namespace korvex::platform {

int RealLinuxSystem::Open(const std::string& path, int flags) {
    return ::open(path.c_str(), flags | O_CLOEXEC);
}

int RealLinuxSystem::Close(int fd) {
    return ::close(fd);
}

int RealLinuxSystem::Ioctl(int fd, unsigned long request, void* argument) {
    return ::ioctl(fd, request, argument);
}

int RealLinuxSystem::Ioperm(unsigned long from, unsigned long count, int on) {
#ifdef KORVEX_HAS_RAW_IO
    return ::ioperm(from, count, on);
#else
    (void)from;
    (void)count;
    (void)on;
    errno = ENOSYS;
    return -1;
#endif
}

void RealLinuxSystem::Outb(uint8_t value, uint16_t port) {
#ifdef KORVEX_HAS_RAW_IO
    ::outb(value, port);
#else
    (void)value;
    (void)port;
#endif
}

uint8_t RealLinuxSystem::Inb(uint16_t port) {
#ifdef KORVEX_HAS_RAW_IO
    return ::inb(port);
#else
    (void)port;
    return 0;
#endif
}

std::optional<std::string> RealLinuxSystem::ReadTextFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace korvex::platform
