// SPDX-License-Identifier: GPL-3.0-or-later
// The lowest layer: one byte out to a port, one byte in, and the busy-wait that
// times the wire. Both the register-level backend and the waiting service are
// installed by the program (real hardware, the simulated chip, or a recorder), so
// every command can run in a test without hardware and without real sleeping.
// The two interfaces themselves are in PortInterfaces.h.
#pragma once

#include "PortInterfaces.h"

#include <cstdint>
#include <optional>
#include <string>

namespace korvex {

// Installing nullptr detaches: writes are dropped, reads return 0.
void InstallPortBackend(PortBackend* backend);

void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
// Waits `count` delay units; returns at once for 0 or a negative count.
void DelayUnits(int32_t count);
void Sleep(uint32_t milliseconds);
// What is installed, for a command that drives the port through a link of
// its own (the window's Tools menu): with nothing installed, a port whose
// writes go nowhere and whose reads return 0, and waits that return at once.
PortBackend& InstalledPortBackend();
WaitService& InstalledWaitService();
// The installed backend's Acquire and Fault (nothing installed: always usable).
std::optional<std::string> AcquirePort(uint16_t base);
std::optional<std::string> PortFault();

// Tells the installed waiting service that a command runs for as long as it
// lives, however the command ends.
class CommandScope {
public:
    CommandScope();
    ~CommandScope();
    CommandScope(const CommandScope&) = delete;
    CommandScope& operator=(const CommandScope&) = delete;

private:
    WaitService* waits_;
};

// Installs a waiting service for one scope, the backend left as it is, and
// puts the previous one back when it ends.
class ScopedWaits {
public:
    explicit ScopedWaits(WaitService* waits);
    ~ScopedWaits();
    ScopedWaits(const ScopedWaits&) = delete;
    ScopedWaits& operator=(const ScopedWaits&) = delete;

private:
    WaitService* previous_;
};

// Installs a backend and a waiting service for one scope and puts the previous
// ones back when it ends.
class ScopedPort {
public:
    ScopedPort(PortBackend* backend, WaitService* waits);
    ~ScopedPort();
    ScopedPort(const ScopedPort&) = delete;
    ScopedPort& operator=(const ScopedPort&) = delete;

private:
    PortBackend* previousBackend_;
    WaitService* previousWaits_;
};

} // namespace korvex
