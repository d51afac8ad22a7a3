// SPDX-License-Identifier: GPL-3.0-or-later
// The two interfaces a program gives the programmer below everything else:
// register-level access to a parallel port and the waiting service. Interfaces
// only, with no facts of Korvex's, so that the simulated adapter and chip can
// implement them without depending on anything else of Korvex.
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

// The two ways the programmer waits: a spin of delay units and a millisecond sleep.
// A command tells it when it starts and ends, so that a real waiting service
// can prepare the thread for precise timing and give that up again afterwards.
class WaitService {
public:
    virtual ~WaitService() = default;
    virtual void SpinUnits(int32_t count) = 0; // count > 0
    virtual void SleepMilliseconds(uint32_t ms) = 0;
    // A wait shorter than a millisecond, or not a whole number of them.
    virtual void SleepMicroseconds(uint32_t us) { SleepMilliseconds((us + 999) / 1000); }
    virtual void CommandStarts() {}
    virtual void CommandEnds() {}
};

// Tells a waiting service that a command runs for as long as it lives,
// however the command ends.
class CommandWaits {
public:
    explicit CommandWaits(WaitService& waits) : waits_(waits) { waits_.CommandStarts(); }
    ~CommandWaits() { waits_.CommandEnds(); }
    CommandWaits(const CommandWaits&) = delete;
    CommandWaits& operator=(const CommandWaits&) = delete;

private:
    WaitService& waits_;
};

} // namespace korvex
