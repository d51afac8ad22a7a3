// SPDX-License-Identifier: GPL-3.0-or-later
// A LinuxSystem that records every call and answers as a test sets it up.
#pragma once

#include "LinuxSystem.h"

#include <cerrno>
#include <cstdio>
#include <linux/ppdev.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
#include <vector>

namespace korvex::testing {

class FakeLinuxSystem : public platform::LinuxSystem {
public:
    std::map<std::string, std::string> files;
    int openError = 0;            // errno for every open; 0 opens as fd 7
    int claimError = 0;           // errno for PPCLAIM
    int writesBeforeFailure = -1; // PPWDATA/PPWCONTROL calls that succeed before ENODEV
    int iopermError = EPERM;
    uint8_t status = 0x40;
    std::vector<std::string> calls;
    // Who may open the devices: the group lp, which the user is not in.
    platform::DeviceAccess access{"", "lp", true, false, false};

    int Open(const std::string& path, int) override {
        calls.push_back("open " + path);
        if (openError != 0) {
            errno = openError;
            return -1;
        }
        return 7;
    }
    platform::DeviceAccess Access(const std::string& path) override {
        platform::DeviceAccess a = access;
        a.path = path;
        return a;
    }
    int Close(int fd) override {
        calls.push_back("close " + std::to_string(fd));
        return 0;
    }
    int Ioctl(int fd, unsigned long request, void* argument) override {
        const auto* byte = static_cast<unsigned char*>(argument);
        std::string call = "ioctl " + std::to_string(fd) + " " + Name(request);
        if (request == PPWDATA || request == PPWCONTROL) {
            char value[8];
            std::snprintf(value, sizeof value, " %02X", static_cast<unsigned>(*byte));
            call += value;
            if (writesBeforeFailure == 0) {
                calls.push_back(call + " failed");
                errno = ENODEV;
                return -1;
            }
            if (writesBeforeFailure > 0) {
                --writesBeforeFailure;
            }
        }
        calls.push_back(call);
        if (request == PPCLAIM && claimError != 0) {
            errno = claimError;
            return -1;
        }
        if (request == PPRSTATUS) {
            *static_cast<unsigned char*>(argument) = status;
        }
        return 0;
    }
    int Ioperm(unsigned long from, unsigned long count, int on) override {
        char text[48];
        std::snprintf(text, sizeof text, "ioperm %03lX %lu %d", from, count, on);
        calls.push_back(text);
        if (iopermError != 0) {
            errno = iopermError;
            return -1;
        }
        return 0;
    }
    void Outb(uint8_t value, uint16_t port) override {
        char text[32];
        std::snprintf(text, sizeof text, "outb %03X %02X", static_cast<unsigned>(port),
                      static_cast<unsigned>(value));
        calls.push_back(text);
    }
    uint8_t Inb(uint16_t port) override {
        char text[32];
        std::snprintf(text, sizeof text, "inb %03X", static_cast<unsigned>(port));
        calls.push_back(text);
        return status;
    }
    std::optional<std::string> ReadTextFile(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) {
            return std::nullopt;
        }
        return it->second;
    }

private:
    static std::string Name(unsigned long request) {
        const std::pair<unsigned long, const char*> names[] = {
            {PPCLAIM, "PPCLAIM"}, {PPEXCL, "PPEXCL"},         {PPRELEASE, "PPRELEASE"},
            {PPWDATA, "PPWDATA"}, {PPWCONTROL, "PPWCONTROL"}, {PPRSTATUS, "PPRSTATUS"}};
        for (const auto& [code, name] : names) {
            if (code == request) {
                return name;
            }
        }
        return "unknown";
    }
};

} // namespace korvex::testing
