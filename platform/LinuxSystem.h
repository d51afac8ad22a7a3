// SPDX-License-Identifier: GPL-3.0-or-later
// The system calls the Linux port backend makes, behind a seam so that tests can
// check every call without a parallel port.
#pragma once

#include "DeviceAccess.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::platform {

class LinuxSystem {
public:
    virtual ~LinuxSystem() = default;
    // Each returns what the system call returns; on failure, -1 with errno set.
    virtual int Open(const std::string& path, int flags) = 0;
    virtual int Close(int fd) = 0;
    virtual int Ioctl(int fd, unsigned long request, void* argument) = 0;
    virtual int Ioperm(unsigned long from, unsigned long count, int on) = 0;
    virtual void Outb(uint8_t value, uint16_t port) = 0;
    virtual uint8_t Inb(uint16_t port) = 0;
    // The text of a small file, or nothing when it cannot be read.
    virtual std::optional<std::string> ReadTextFile(const std::string& path) = 0;
    // Who may open a device, for a refusal's advice (DeviceAccess.h).
    virtual DeviceAccess Access(const std::string& path) { return AccessOf(path); }
};

// The real calls.
class RealLinuxSystem : public LinuxSystem {
public:
    int Open(const std::string& path, int flags) override;
    int Close(int fd) override;
    int Ioctl(int fd, unsigned long request, void* argument) override;
    int Ioperm(unsigned long from, unsigned long count, int on) override;
    void Outb(uint8_t value, uint16_t port) override;
    uint8_t Inb(uint16_t port) override;
    std::optional<std::string> ReadTextFile(const std::string& path) override;
};

} // namespace korvex::platform
