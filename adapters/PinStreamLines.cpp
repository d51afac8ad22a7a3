// SPDX-License-Identifier: GPL-3.0-or-later
#include "PinStreamLines.h"

#include <utility>

namespace korvex {

namespace {

using Levels = std::array<bool, kLineCount>;

constexpr std::size_t Index(Line line) {
    return static_cast<std::size_t>(line);
}

bool IsDataLine(Line line) {
    return line == Line::DataOut || line == Line::DataDirection;
}

bool IsPowerLine(Line line) {
    return line == Line::Run || line == Line::Vdd || line == Line::Vpp || line == Line::Mclr ||
           line == Line::Pgm;
}

// Whether `a` and `b` differ only in lines for which `which` holds.
template <typename Which> bool DifferOnlyIn(const Levels& a, const Levels& b, Which which) {
    for (Line line : kAllLines) {
        if (a[Index(line)] != b[Index(line)] && !which(line)) {
            return false;
        }
    }
    return true;
}

uint8_t ByteWith(const Adapter& adapter, const Levels& active) {
    uint8_t byte = 0;
    for (Line line : kAllLines) {
        const auto& pin = adapter.Pin(line);
        if (pin && IsOutput(line) && active[Index(line)] != pin->inverted) {
            byte = static_cast<uint8_t>(byte | (1U << pin->pin));
        }
    }
    return byte;
}

} // namespace

PinStreamLines::PinStreamLines(Adapter adapter, PinStream& stream, std::string chip)
    : adapter_(std::move(adapter)), stream_(stream), chip_(std::move(chip)) {
    adapter_.kind = PortKind::Ftdi; // its pins are the bits of the chip's port
}

uint8_t PinStreamLines::OutputMask(const Adapter& adapter) {
    uint8_t mask = 0;
    for (Line line : kAllLines) {
        if (const auto& pin = adapter.Pin(line); pin && IsOutput(line)) {
            mask = static_cast<uint8_t>(mask | (1U << pin->pin));
        }
    }
    return mask;
}

uint8_t PinStreamLines::IdleByte(const Adapter& adapter) {
    return ByteWith(adapter, Levels{});
}

std::string PinStreamLines::PinPlace(uint16_t pin) const {
    return korvex::PinPlace(pin, PortKind::Ftdi, chip_);
}

uint8_t PinStreamLines::ByteOf(const Levels& active) const {
    return ByteWith(adapter_, active);
}

std::size_t PinStreamLines::BytesFor(uint64_t us) const {
    return static_cast<std::size_t>((us * stream_.ByteRate() + 999'999) / 1'000'000);
}

void PinStreamLines::Put(uint8_t byte, std::size_t times) {
    out_.insert(out_.end(), times, byte);
    emitted_ = active_;
    if (out_.size() >= stream_.ChunkBytes()) {
        Send(false);
    }
}

void PinStreamLines::PutPending() {
    if (pending_) {
        pending_ = false;
        Put(ByteOf(active_));
    }
}

void PinStreamLines::Drive(std::span<const LineLevel> levels) {
    Levels next = active_;
    for (const LineLevel& level : levels) {
        if (IsOutput(level.line) && adapter_.Has(level.line)) {
            next[Index(level.line)] = level.active;
        }
    }
    if (next == active_) {
        return;
    }
    // The data set while the clock is low goes out with the rising edge.
    const bool risesClockOnly =
        !active_[Index(Line::Clock)] && next[Index(Line::Clock)] &&
        DifferOnlyIn(active_, next, [](Line line) { return line == Line::Clock; });
    if (pending_ && risesClockOnly) {
        pending_ = false;
        active_ = next;
        Put(ByteOf(active_));
        return;
    }
    PutPending();
    const bool dataOnly = DifferOnlyIn(emitted_, next, IsDataLine);
    const bool power = !DifferOnlyIn(emitted_, next, [](Line line) { return !IsPowerLine(line); });
    active_ = next;
    if (dataOnly) {
        pending_ = true;
        return;
    }
    Put(ByteOf(active_), power ? BytesFor(kPowerStepUs) : 1);
}

void PinStreamLines::ReleaseData() {
    if (adapter_.Has(Line::DataDirection)) {
        const LineLevel input[] = {{Line::DataDirection, false}};
        Drive(input);
        return;
    }
    const LineLevel released[] = {{Line::DataOut, true}};
    Drive(released);
}

void PinStreamLines::Idle(std::size_t bytes) {
    if (bytes > 0) {
        pending_ = false; // a data change waiting goes out as the first idle byte
        Put(ByteOf(active_), bytes);
    }
}

void PinStreamLines::Sample(std::size_t value, unsigned bit) {
    PutPending();
    if (values_.size() <= value) {
        values_.resize(value + 1, 0);
    }
    marks_.push_back({out_.size(), value, bit});
}

void PinStreamLines::Send(bool everything) {
    const std::size_t chunk = stream_.ChunkBytes();
    const std::size_t n = everything ? out_.size() : out_.size() / chunk * chunk;
    if (n == 0) {
        return;
    }
    std::vector<uint8_t> in(n, 0);
    stream_.Exchange(std::span<const uint8_t>(out_.data(), n), in);
    const LinePin& dataIn = *adapter_.Pin(Line::DataIn);
    std::size_t done = 0;
    for (; done < marks_.size() && marks_[done].at < n; ++done) {
        const Mark& mark = marks_[done];
        if ((((in[mark.at] >> dataIn.pin) & 1U) != 0) != dataIn.inverted) {
            values_[mark.value] |= uint32_t{1} << mark.bit;
        }
    }
    marks_.erase(marks_.begin(), marks_.begin() + static_cast<std::ptrdiff_t>(done));
    for (Mark& mark : marks_) {
        mark.at -= n;
    }
    out_.erase(out_.begin(), out_.begin() + static_cast<std::ptrdiff_t>(n));
}

void PinStreamLines::Flush() {
    PutPending();
    if (!marks_.empty() && marks_.back().at >= out_.size()) {
        Put(ByteOf(active_)); // the byte whose sample the last mark reads
    }
    Send(true);
}

std::vector<uint32_t> PinStreamLines::TakeValues() {
    Flush();
    return std::exchange(values_, {});
}

bool PinStreamLines::ReadData() {
    const std::size_t value = values_.size();
    Sample(value, 0);
    const bool high = TakeValues().at(value) != 0;
    return high && !stream_.Fault();
}

std::vector<LinePin> PinStreamLines::PinsDataFollows() {
    Flush();
    const auto& in = adapter_.Pin(Line::DataIn);
    if (!in || stream_.Fault()) {
        return {};
    }
    // Everything inactive; every pin but data in an output, each low and high in turn.
    const uint8_t idle = IdleByte(adapter_);
    const uint16_t own = adapter_.Pin(Line::DataOut)->pin;
    std::vector<LinePin> follows;
    stream_.SetOutputs(static_cast<uint8_t>(0xFF & ~(1U << in->pin)));
    for (uint16_t pin = 0; pin < 8; ++pin) {
        if (pin == in->pin || pin == own) {
            continue;
        }
        const auto low = static_cast<uint8_t>(idle & ~(1U << pin));
        const auto high = static_cast<uint8_t>(idle | (1U << pin));
        const uint8_t out[] = {low, low, high, high, idle};
        uint8_t samples[5] = {};
        if (!stream_.Exchange(out, samples)) {
            break;
        }
        const bool readLow = ((samples[2] >> in->pin) & 1U) != 0;
        const bool readHigh = ((samples[4] >> in->pin) & 1U) != 0;
        if (readLow != readHigh) {
            follows.push_back({pin, !readHigh});
        }
    }
    stream_.SetOutputs(OutputMask(adapter_));
    active_ = Levels{};
    emitted_ = active_;
    return follows;
}

} // namespace korvex
