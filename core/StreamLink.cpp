// SPDX-License-Identifier: GPL-3.0-or-later
#include "StreamLink.h"

namespace korvex {

namespace {
// The parallel link's delay units a Delay step waits before each bit.
constexpr int32_t kUnitsPerByte = 75;
constexpr uint32_t kCommandToFrameUs = 1; // TDLY2
} // namespace

void StreamLink::StreamWaits::SpinUnits(int32_t count) {
    lines_.Idle(static_cast<std::size_t>((count + kUnitsPerByte - 1) / kUnitsPerByte));
}

void StreamLink::StreamWaits::SleepMicroseconds(uint32_t us) {
    const std::size_t bytes = lines_.BytesFor(us);
    if (bytes <= lines_.Stream().ChunkBytes()) {
        lines_.Idle(bytes);
        return;
    }
    lines_.Flush();
    host_.SleepMicroseconds(us);
}

StreamLink::StreamLink(PinStreamLines& lines, WaitService& waits, int32_t delay)
    : lines_(lines), waits_(lines, waits), steps_(lines, waits_, delay) {}

StreamLink::~StreamLink() {
    lines_.Flush();
}

void StreamLink::Enter(Entry entry, const KeySequence* key) {
    steps_.Enter(entry, key);
}

void StreamLink::Leave() {
    steps_.Leave();
    lines_.Flush();
}

void StreamLink::Reset() {
    steps_.Reset();
    lines_.Flush();
}

void StreamLink::Release() {
    steps_.Release();
    lines_.Flush();
}

void StreamLink::Command(const FrameFormat& format, uint32_t code) {
    steps_.Command(format, code);
}

void StreamLink::Load(const FrameFormat& format, uint32_t code, uint32_t value) {
    steps_.Load(format, code, value);
}

void StreamLink::Frame(const FrameFormat& format, std::size_t value) {
    lines_.ReleaseData(); // the line is the chip's
    lines_.Idle(lines_.BytesFor(kCommandToFrameUs));
    for (uint8_t i = 0; i < format.payloadBits; ++i) {
        const unsigned n = format.msbFirst ? format.payloadBits - 1U - i : i;
        const LineLevel high[] = {{Line::Clock, true}};
        const LineLevel low[] = {{Line::Clock, false}};
        lines_.Drive(high);
        lines_.Drive(low);
        // Only the clocks that carry the value are sampled, after the falling
        // edge: not the start and stop bits.
        if (n >= format.valueShift && n < format.valueShift + format.valueBits) {
            lines_.Sample(value, n - format.valueShift);
        }
    }
}

uint32_t StreamLink::Read(const FrameFormat& format, uint32_t code) {
    steps_.Command(format, code);
    Frame(format, 0);
    const std::vector<uint32_t> values = lines_.TakeValues();
    return values.empty() ? 0 : values.front();
}

std::vector<uint32_t> StreamLink::ReadRun(const FrameFormat& format, uint32_t readCode,
                                          uint32_t incrementCode, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            steps_.Command(format, incrementCode);
        }
        steps_.Command(format, readCode);
        Frame(format, i);
    }
    std::vector<uint32_t> values = lines_.TakeValues();
    values.resize(count, 0);
    return values;
}

void StreamLink::Wait(uint32_t microseconds) {
    waits_.SleepMicroseconds(microseconds);
}

LineBackend* StreamLink::Lines() {
    lines_.Flush();
    return &lines_;
}

} // namespace korvex
