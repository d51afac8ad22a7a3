// SPDX-License-Identifier: GPL-3.0-or-later
#include "WireRecorder.h"

#include <cstdio>
#include <utility>

namespace korvex {

namespace {
std::string FormatPortEvent(const char* kind, uint16_t port, uint8_t value) {
    char text[24];
    std::snprintf(text, sizeof text, "%s %03X %02X", kind, static_cast<unsigned>(port),
                  static_cast<unsigned>(value));
    return text;
}
} // namespace

std::string FormatOut(uint16_t port, uint8_t value) {
    return FormatPortEvent("out", port, value);
}
std::string FormatIn(uint16_t port, uint8_t value) {
    return FormatPortEvent("in", port, value);
}

WireRecorder::WireRecorder(PortBackend* target, TraceSink sink, uint8_t idleStatus,
                           WaitService* waits)
    : target_(target), waits_(waits), sink_(std::move(sink)), idleStatus_(idleStatus) {}

void WireRecorder::Write(uint16_t port, uint8_t value) {
    sink_(FormatOut(port, value));
    if (target_ != nullptr) {
        target_->Write(port, value);
    }
}

uint8_t WireRecorder::Read(uint16_t port) {
    const uint8_t value = target_ != nullptr ? target_->Read(port) : idleStatus_;
    sink_(FormatIn(port, value));
    return value;
}

std::optional<std::string> WireRecorder::Acquire(uint16_t base) {
    return target_ != nullptr ? target_->Acquire(base) : std::nullopt;
}

std::optional<std::string> WireRecorder::Fault() const {
    return target_ != nullptr ? target_->Fault() : std::nullopt;
}

void WireRecorder::SpinUnits(int32_t count) {
    if (count > 0) {
        sink_("spin " + std::to_string(count));
        if (waits_ != nullptr) {
            waits_->SpinUnits(count);
        }
    }
}

void WireRecorder::SleepMilliseconds(uint32_t ms) {
    sink_("sleep " + std::to_string(ms));
    if (waits_ != nullptr) {
        waits_->SleepMilliseconds(ms);
    }
}

void WireRecorder::SleepMicroseconds(uint32_t us) {
    sink_("sleep-us " + std::to_string(us));
    if (waits_ != nullptr) {
        waits_->SleepMicroseconds(us);
    }
}

void WireRecorder::CommandStarts() {
    if (waits_ != nullptr) {
        waits_->CommandStarts();
    }
}

void WireRecorder::CommandEnds() {
    if (waits_ != nullptr) {
        waits_->CommandEnds();
    }
}

} // namespace korvex
