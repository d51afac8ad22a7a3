// SPDX-License-Identifier: GPL-3.0-or-later
// The lowest layer: one byte out to a port, one byte in, and the busy-wait that
// times the wire. Both the register-level backend and the waiting service are
// installed by the program (real hardware, the simulated chip, or a recorder), so
// every command can run in a test without hardware and without real sleeping.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvex {

// Register-level access to a parallel port: data at base, status at base+1,
// control at base+2.
class PortBackend {
public:
    virtual ~PortBackend() = default;
    virtual void Write(uint16_t port, uint8_t value) = 0;
    virtual uint8_t Read(uint16_t port) = 0;

    // Makes the port at `base` ready for a command. Nothing when it can be used;
    // otherwise the message that says what was tried and what to check.
    virtual std::optional<std::string> Acquire(uint16_t /*base*/) { return std::nullopt; }
    // Set once the port has stopped working in the middle of a command (a device
    // unplugged); from then on writes go nowhere and reads return 0.
    virtual std::optional<std::string> Fault() const { return std::nullopt; }
};

// The two ways the engine waits: a spin of delay units and a millisecond sleep.
// A command tells it when it starts and ends, so that a real waiting service
// can prepare the thread for precise timing and give that up again afterwards.
class WaitService {
public:
    virtual ~WaitService() = default;
    virtual void SpinUnits(int32_t count) = 0; // count > 0
    virtual void SleepMilliseconds(uint32_t ms) = 0;
    virtual void CommandStarts() {}
    virtual void CommandEnds() {}
};

// Installing nullptr detaches: writes are dropped, reads return 0.
void InstallPortBackend(PortBackend* backend);

void PortOut(uint16_t port, uint8_t value);
uint8_t PortIn(uint16_t port);
// Waits `count` delay units; returns at once for 0 or a negative count.
void DelayUnits(int32_t count);
void Sleep(uint32_t milliseconds);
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
