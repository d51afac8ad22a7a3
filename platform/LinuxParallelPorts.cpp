// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinuxParallelPorts.h"

#include "ParportLookup.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>

namespace korvex::platform {

namespace {

std::string Hex(uint16_t base) {
    char text[8];
    std::snprintf(text, sizeof text, "%03XH", static_cast<unsigned>(base));
    return text;
}

constexpr unsigned kLargestDeviceRegion = 16;

} // namespace

bool IoportsList(const std::string& ioports, uint16_t base) {
    std::size_t start = 0;
    while (start < ioports.size()) {
        std::size_t end = ioports.find('\n', start);
        if (end == std::string::npos) {
            end = ioports.size();
        }
        unsigned first = 0;
        unsigned last = 0;
        // A device's own region, not a bus or bridge window that spans everything.
        if (std::sscanf(ioports.substr(start, end - start).c_str(), " %x-%x", &first, &last) == 2 &&
            first <= base && base + wiring::kRegisters - 1U <= last &&
            last - first < kLargestDeviceRegion) {
            return true;
        }
        start = end + 1;
    }
    return false;
}

LinuxParallelPorts::LinuxParallelPorts(LinuxSystem& system, std::string procRoot,
                                       std::string devicePrefix, std::string ioportsPath)
    : system_(system), procRoot_(std::move(procRoot)), devicePrefix_(std::move(devicePrefix)),
      ioportsPath_(std::move(ioportsPath)) {}

LinuxParallelPorts::~LinuxParallelPorts() {
    ReleaseAll();
}

void LinuxParallelPorts::ReleaseAll() {
    for (Port& port : ports_) {
        Release(port);
    }
}

void LinuxParallelPorts::Release(Port& port) {
    if (port.access == Access::Ppdev) {
        system_.Ioctl(port.fd, PPRELEASE, nullptr);
        system_.Close(port.fd);
    } else if (port.access == Access::Raw) {
        system_.Ioperm(port.base, wiring::kRegisters, 0);
    }
    port.access = Access::None;
    port.fd = -1;
    port.failed = false;
}

LinuxParallelPorts::Port* LinuxParallelPorts::PortFor(uint16_t address) {
    uint16_t base = 0;
    if (!wiring::PortBaseOf(address, base)) {
        return nullptr;
    }
    for (Port& port : ports_) {
        if (port.base == base) {
            return &port;
        }
    }
    Port port;
    port.base = base;
    ports_.push_back(port);
    return &ports_.back();
}

LinuxParallelPorts::Port* LinuxParallelPorts::UsablePort(uint16_t address) {
    Port* port = PortFor(address);
    if (port == nullptr || fault_) {
        return nullptr;
    }
    if (!port->tried) {
        Open(*port);
    }
    return port->access != Access::None ? port : nullptr;
}

std::optional<std::string> LinuxParallelPorts::Acquire(uint16_t base) {
    Port* port = PortFor(base);
    if (port == nullptr) {
        return "There is no parallel port at " + Hex(base) + ".";
    }
    if (!port->tried || port->access == Access::None || port->failed) {
        // Try again: the user may have fixed what stood in the way, or plugged
        // the adapter back in.
        Release(*port);
        Open(*port);
    }
    if (port->access == Access::None) {
        return port->refusal;
    }
    fault_.reset();
    return std::nullopt;
}

namespace {
constexpr const char* kWhatToCheck =
    "Check that the ppdev and parport_pc modules are loaded, that you are a member of the lp "
    "group (log in again after joining it), and that no other program holds the port.";
} // namespace

void LinuxParallelPorts::UseDevice(std::string path) {
    device_ = std::move(path);
}

void LinuxParallelPorts::SetIdle(uint8_t control, std::optional<uint8_t> data) {
    idleControl_ = control;
    idleData_ = data;
}

void LinuxParallelPorts::Open(Port& port) {
    port.tried = true;
    std::string why;
    if (!device_.empty()) {
        // The device the user named, whatever the base address.
        if (!OpenPpdev(port, device_, why)) {
            port.refusal = "Cannot use the parallel port " + device_ + ".\n" + device_ + ": " +
                           why + ".\n" + kWhatToCheck;
        }
        return;
    }
    const int index = FindParport(system_, procRoot_, port.base);
    std::string tried;
    if (index >= 0) {
        const std::string device = devicePrefix_ + std::to_string(index);
        tried = device;
        if (OpenPpdev(port, device, why)) {
            return;
        }
    } else {
        why = "no parport driver port has that address";
    }
    // Raw access only where the system knows of a device at that address: on a
    // machine without the port the writes would go nowhere, silently.
    std::string raw = "no device at " + Hex(port.base) + " is listed in /proc/ioports";
    if (IoportsList(system_.ReadTextFile(ioportsPath_).value_or(""), port.base)) {
        if (system_.Ioperm(port.base, wiring::kRegisters, 1) == 0) {
            port.access = Access::Raw;
            system_.Outb(idleControl_, static_cast<uint16_t>(port.base + wiring::kControlOffset));
            if (idleData_) {
                system_.Outb(*idleData_, static_cast<uint16_t>(port.base + wiring::kDataOffset));
            }
            return;
        }
        raw = std::strerror(errno);
    }
    port.refusal = "Cannot use the parallel port at " + Hex(port.base) + ".\n" +
                   (tried.empty() ? std::string() : tried + ": ") + why + ".\n" +
                   "Raw port access: " + raw + ".\n" + kWhatToCheck;
}

bool LinuxParallelPorts::OpenPpdev(Port& port, const std::string& device, std::string& why) {
    const int fd = system_.Open(device, O_RDWR);
    if (fd < 0) {
        const int error = errno;
        why = std::strerror(error);
        if (error == EACCES || error == EPERM) {
            // Which group is missing, and how to join it.
            why += ".\n" + AccessAdvice(system_.Access(device), "lp",
                                        "KERNEL==\"parport[0-9]*\", GROUP=\"lp\" (udev's own "
                                        "rules have it)");
            if (why.back() == '.') {
                why.pop_back();
            }
        }
        return false;
    }
    // Exclusive where nobody else shares the port; a shared claim still works.
    system_.Ioctl(fd, PPEXCL, nullptr);
    if (system_.Ioctl(fd, PPCLAIM, nullptr) != 0) {
        why = std::string("cannot claim it (") + std::strerror(errno) + ")";
        system_.Close(fd);
        return false;
    }
    port.fd = fd;
    port.access = Access::Ppdev;
    unsigned char idle = idleControl_;
    system_.Ioctl(fd, PPWCONTROL, &idle);
    if (idleData_) {
        unsigned char data = *idleData_;
        system_.Ioctl(fd, PPWDATA, &data);
    }
    return true;
}

void LinuxParallelPorts::Lose(Port& port, const char* what, int error) {
    port.failed = true;
    if (!fault_) {
        fault_ = "The parallel port at " + Hex(port.base) + " stopped working (" + what + ": " +
                 std::strerror(error) +
                 ").\nThe command was stopped. Check the adapter and the "
                 "port, then try again.";
    }
}

void LinuxParallelPorts::Write(uint16_t address, uint8_t value) {
    Port* port = UsablePort(address);
    if (port == nullptr) {
        return;
    }
    const auto offset = static_cast<uint16_t>(address - port->base);
    if (port->access == Access::Raw) {
        system_.Outb(value, address);
        return;
    }
    if (offset == wiring::kStatusOffset) {
        return; // the status register cannot be written
    }
    unsigned char byte = value;
    const bool data = offset == wiring::kDataOffset;
    if (system_.Ioctl(port->fd, data ? PPWDATA : PPWCONTROL, &byte) != 0) {
        Lose(*port, data ? "writing data" : "writing control", errno);
    }
}

uint8_t LinuxParallelPorts::Read(uint16_t address) {
    Port* port = UsablePort(address);
    if (port == nullptr) {
        return 0;
    }
    if (port->access == Access::Raw) {
        return system_.Inb(address);
    }
    if (address != port->base + wiring::kStatusOffset) {
        return 0; // only the status register is read
    }
    unsigned char status = 0;
    if (system_.Ioctl(port->fd, PPRSTATUS, &status) != 0) {
        Lose(*port, "reading status", errno);
        return 0;
    }
    return status;
}

} // namespace korvex::platform
