// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter on a pin stream's D0-D7 (PinStream.h): the lines as bits of the
// byte that holds the pins, kept and sent in transfers of the stream's chunk
// size, never one transfer a change. A change of the data lines alone waits
// for the next step and goes out with it when that step raises the clock (the
// chip takes the data at the falling edge, so it may change as the clock
// rises, never as it falls); a step that changes the supply, the programming
// voltage or MCLR is held for kPowerStepUs, for an adapter's transistors to
// switch and its capacitors to settle (the documents ask a few microseconds).
//
// A read is batched too: Sample marks the byte after the latest step, whose
// sample is the data line as that step left it, as a bit of a value; Flush
// sends everything and Values gives what the marks read. ReadData, for the
// cable checks, sends what is kept and one byte more, and answers at once.
// Every line starts inactive, data out low.
#pragma once

#include "LineBackend.h"
#include "PinStream.h"

#include <array>
#include <cstddef>
#include <vector>

namespace korvex {

class PinStreamLines : public LineBackend {
public:
    static constexpr uint32_t kPowerStepUs = 100;

    // The adapter must be one an FTDI port can drive (AdapterError); `chip`
    // names it in the pins' places ("the FT232R A9K2").
    PinStreamLines(Adapter adapter, PinStream& stream, std::string chip);

    const Adapter& Description() const override { return adapter_; }
    std::string PinPlace(uint16_t pin) const override;
    void Drive(std::span<const LineLevel> levels) override;
    void ReleaseData() override;
    bool ReadData() override;
    std::vector<LinePin> PinsDataFollows() override;
    std::optional<std::string> Fault() const override { return stream_.Fault(); }

    // The pins the adapter drives (the stream's outputs), and the byte that
    // holds every line inactive with data out low: how a port is set up.
    static uint8_t OutputMask(const Adapter& adapter);
    static uint8_t IdleByte(const Adapter& adapter);
    // `bytes` more of the pins as they are.
    void Idle(std::size_t bytes);
    // Byte times for `us` at the stream's rate, rounded up.
    std::size_t BytesFor(uint64_t us) const;
    // The data line as the latest step left it is bit `bit` of value `value`.
    void Sample(std::size_t value, unsigned bit);
    // Sends everything kept; the marks' values are then ready.
    void Flush();
    // The values the marks read, from 0 up (zeros once the stream failed), and
    // none kept afterwards.
    std::vector<uint32_t> TakeValues();
    // Bytes kept but not sent.
    std::size_t Kept() const { return out_.size() + (pending_ ? 1 : 0); }
    PinStream& Stream() { return stream_; }

private:
    struct Mark {
        std::size_t at; // the byte whose sample it reads
        std::size_t value;
        unsigned bit;
    };

    uint8_t ByteOf(const std::array<bool, kLineCount>& active) const;
    void Put(uint8_t byte, std::size_t times = 1);
    void PutPending();
    // Sends the whole chunks kept, or everything.
    void Send(bool everything);

    Adapter adapter_;
    PinStream& stream_;
    std::string chip_;
    std::array<bool, kLineCount> active_{};  // the lines as the latest step left them
    std::array<bool, kLineCount> emitted_{}; // as the latest byte kept sets them
    bool pending_ = false;                   // a data change waiting for the next step
    std::vector<uint8_t> out_;
    std::vector<Mark> marks_;
    std::vector<uint32_t> values_;
};

} // namespace korvex
