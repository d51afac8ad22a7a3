// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLines.h"

#include "NoWaits.h"

namespace korvex {

namespace {
PortBackend* gBackend = nullptr;
WaitService* gWaits = nullptr;

class NoPort : public PortBackend {
public:
    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return 0; }
};
} // namespace

PortBackend& InstalledPortBackend() {
    static NoPort none;
    return gBackend != nullptr ? *gBackend : none;
}

WaitService& InstalledWaitService() {
    static NoWaits none;
    return gWaits != nullptr ? *gWaits : none;
}

void InstallPortBackend(PortBackend* backend) {
    gBackend = backend;
}

void PortOut(uint16_t port, uint8_t value) {
    if (gBackend != nullptr) {
        gBackend->Write(port, value);
    }
}

uint8_t PortIn(uint16_t port) {
    return gBackend != nullptr ? gBackend->Read(port) : 0;
}

void DelayUnits(int32_t count) {
    if (count > 0 && gWaits != nullptr) {
        gWaits->SpinUnits(count);
    }
}

void Sleep(uint32_t milliseconds) {
    if (gWaits != nullptr) {
        gWaits->SleepMilliseconds(milliseconds);
    }
}

std::optional<std::string> AcquirePort(uint16_t base) {
    return gBackend != nullptr ? gBackend->Acquire(base) : std::nullopt;
}

std::optional<std::string> PortFault() {
    return gBackend != nullptr ? gBackend->Fault() : std::nullopt;
}

CommandScope::CommandScope() : waits_(gWaits) {
    if (waits_ != nullptr) {
        waits_->CommandStarts();
    }
}

CommandScope::~CommandScope() {
    if (waits_ != nullptr) {
        waits_->CommandEnds();
    }
}

ScopedWaits::ScopedWaits(WaitService* waits) : previous_(gWaits) {
    gWaits = waits;
}

ScopedWaits::~ScopedWaits() {
    gWaits = previous_;
}

ScopedPort::ScopedPort(PortBackend* backend, WaitService* waits)
    : previousBackend_(gBackend), previousWaits_(gWaits) {
    gBackend = backend;
    gWaits = waits;
}

ScopedPort::~ScopedPort() {
    gBackend = previousBackend_;
    gWaits = previousWaits_;
}

} // namespace korvex
