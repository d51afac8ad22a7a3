// SPDX-License-Identifier: GPL-3.0-or-later
// A link over a pin stream (an FTDI chip in synchronous bit-bang mode) that
// batches: every step of a command, its frame and the waits between go into
// the bytes PinStreamLines keeps, and go out a whole transfer at a time; a
// read clocks its frame in the same bytes and marks the ones whose samples
// carry its bits, so that a read-back and the writes before it cost one
// transfer, and a ReadRun of a whole region a few. Never one transfer an edge.
//
// The steps are BitBangLink's, run over the batching lines, so that the chip
// sees the same sequence a parallel port gives it. Their timing is in bytes:
// each step is one byte time (1 us at 1 MB/s, far over the 100 ns the
// programming documents ask of the clock's high and low times and of the
// data's setup and hold), a Delay step adds one byte to each bit (the
// parallel link's 75 units a Delay step), and between a read command and its
// frame there is one microsecond (TDLY2). A wait goes into the stream as idle
// bytes where they fit in a transfer (at most ChunkBytes of them): cheaper
// than a sleep on the host, which costs a transfer of its own since
// everything before it must be sent first; a longer one is sent, then slept.
// Leave, Reset and Release end a command's piece and send it, so that a job's
// success is never reported before its bytes reached the chip.
#pragma once

#include "BitBangLink.h"
#include "PinStreamLines.h"
#include "PortInterfaces.h"

namespace korvex {

class StreamLink : public Link {
public:
    StreamLink(PinStreamLines& lines, WaitService& waits, int32_t delay);
    ~StreamLink() override;
    StreamLink(const StreamLink&) = delete;
    StreamLink& operator=(const StreamLink&) = delete;

    LinkAbilities Abilities() const override { return steps_.Abilities(); }
    void Enter(Entry entry, const KeySequence* key = nullptr) override;
    void Leave() override;
    void Reset() override;
    void Release() override;
    void Command(const FrameFormat& format, uint32_t code) override;
    void Load(const FrameFormat& format, uint32_t code, uint32_t value) override;
    uint32_t Read(const FrameFormat& format, uint32_t code) override;
    std::vector<uint32_t> ReadRun(const FrameFormat& format, uint32_t readCode,
                                  uint32_t incrementCode, std::size_t count) override;
    bool Batches() const override { return true; }
    void Wait(uint32_t microseconds) override;
    void Pause(int32_t times) override { steps_.Pause(times); }
    void Flush() override { lines_.Flush(); }
    int32_t Delay() const override { return steps_.Delay(); }
    void SetDelay(int32_t delay) override { steps_.SetDelay(delay); }
    std::optional<std::string> Fault() const override { return lines_.Fault(); }
    // The lines one by one, with everything kept sent first.
    LineBackend* Lines() override;

private:
    // The waits of the steps: delay units and short sleeps as idle bytes.
    class StreamWaits : public WaitService {
    public:
        StreamWaits(PinStreamLines& lines, WaitService& host) : lines_(lines), host_(host) {}
        void SpinUnits(int32_t count) override;
        void SleepMilliseconds(uint32_t ms) override { SleepMicroseconds(1000 * ms); }
        void SleepMicroseconds(uint32_t us) override;
        void CommandStarts() override { host_.CommandStarts(); }
        void CommandEnds() override { host_.CommandEnds(); }

    private:
        PinStreamLines& lines_;
        WaitService& host_;
    };

    // A read's frame after its command: the clocks, each value bit sampled.
    void Frame(const FrameFormat& format, std::size_t value);

    PinStreamLines& lines_;
    StreamWaits waits_;
    BitBangLink steps_;
};

} // namespace korvex
