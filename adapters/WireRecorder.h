// SPDX-License-Identifier: GPL-3.0-or-later
// A port backend and waiting service that write one trace line per event
// ("out 37A 01", "in 379 40", "spin 75", "sleep 2", "sleep-us 100") and pass port operations on
// to the target behind it. It waits only where it is given a waiting service
// to pass the waits on to.
#pragma once

#include "PortInterfaces.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvex {

using TraceSink = std::function<void(std::string_view line)>;

std::string FormatOut(uint16_t port, uint8_t value);
std::string FormatIn(uint16_t port, uint8_t value);

class WireRecorder : public PortBackend, public WaitService {
public:
    // `target` may be null: writes then go nowhere and reads return `idleStatus`.
    WireRecorder(PortBackend* target, TraceSink sink, uint8_t idleStatus = 0,
                 WaitService* waits = nullptr);

    void Write(uint16_t port, uint8_t value) override;
    uint8_t Read(uint16_t port) override;
    // The target's own (nothing behind it: always usable).
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override;
    void SpinUnits(int32_t count) override;
    void SleepMilliseconds(uint32_t ms) override;
    void SleepMicroseconds(uint32_t us) override;
    void CommandStarts() override;
    void CommandEnds() override;

private:
    PortBackend* target_;
    WaitService* waits_;
    TraceSink sink_;
    uint8_t idleStatus_;
};

// Collects trace lines in memory, for tests and tools.
struct TraceLines {
    std::vector<std::string> lines;
    TraceSink Sink() {
        return [this](std::string_view line) { lines.emplace_back(line); };
    }
};

} // namespace korvex
