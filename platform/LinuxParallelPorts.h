// SPDX-License-Identifier: GPL-3.0-or-later
// Real parallel ports on Linux. A port is reached through the kernel's ppdev
// driver (/dev/parportN, group lp), which needs no special rights; failing that,
// through raw port I/O (ioperm), which only root or CAP_SYS_RAWIO may do. The
// port is taken on first use, and released when the backend goes away. A port
// that was refused, or that stopped working, is opened afresh at the next
// command (Acquire), so an adapter plugged back in works again.
#pragma once

#include "LinuxSystem.h"
#include "PortInterfaces.h"
#include "Wiring.h"

#include <deque>
#include <string>

namespace korvex::platform {

// Whether a /proc/ioports text lists a device region (not a bus window) that
// holds base..base+2.
bool IoportsList(const std::string& ioports, uint16_t base);

class LinuxParallelPorts : public PortBackend {
public:
    explicit LinuxParallelPorts(LinuxSystem& system, std::string procRoot = "/proc/sys/dev/parport",
                                std::string devicePrefix = "/dev/parport",
                                std::string ioportsPath = "/proc/ioports");
    ~LinuxParallelPorts() override;
    LinuxParallelPorts(const LinuxParallelPorts&) = delete;
    LinuxParallelPorts& operator=(const LinuxParallelPorts&) = delete;

    // Writes and reads at a port that cannot be had are dropped (reads give 0).
    void Write(uint16_t port, uint8_t value) override;
    uint8_t Read(uint16_t port) override;
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override { return fault_; }

    // Gives every port back to the system.
    void ReleaseAll();

    // Every port is this ppdev device (/dev/parportN), whatever its base address:
    // no base-address lookup and no raw port I/O.
    void UseDevice(std::string path);

    // The value written right after a port is claimed: the lines as the window
    // leaves them at start-up (the data line held low).
    static constexpr uint8_t kIdleControl = wiring::kDataLineLow;
    // Another adapter's lines inactive instead, written right after a port is
    // claimed: its control register's value, and its data register's where it
    // has one (Korvex's own leaves that register as it is).
    void SetIdle(uint8_t control, std::optional<uint8_t> data);

private:
    enum class Access { None, Ppdev, Raw };
    struct Port {
        uint16_t base = 0;
        Access access = Access::None;
        int fd = -1;
        bool tried = false;  // an open was attempted
        bool failed = false; // stopped working: reopened at the next Acquire
        std::string refusal;
    };

    // The port whose registers hold `address`, or null where no port can lie.
    Port* PortFor(uint16_t address);
    // The same, opened on first use; null also when it cannot be used.
    Port* UsablePort(uint16_t address);
    void Open(Port& port);
    void Release(Port& port);
    bool OpenPpdev(Port& port, const std::string& device, std::string& why);
    void Lose(Port& port, const char* what, int error);

    LinuxSystem& system_;
    std::string procRoot_;
    std::string devicePrefix_;
    std::string ioportsPath_;
    std::string device_;
    std::deque<Port> ports_; // never moved: references to a port stay valid
    std::optional<std::string> fault_;
    uint8_t idleControl_ = kIdleControl;
    std::optional<uint8_t> idleData_;
};

} // namespace korvex::platform
