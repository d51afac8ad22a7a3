// SPDX-License-Identifier: GPL-3.0-or-later
// The batching link over an FTDI chip's pins (a pin stream played by a board
// and a simulated chip, on the stream's own clock): the chip decodes what the
// bit-banged link would send it, a read and a run of reads come back right in
// one transfer, short waits are idle bytes and long ones host sleeps, a
// command's end is sent, and a lost chip reads as zeros with its fault.
#include "StreamLink.h"
#include "Algorithm.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "FtdiBoard.h"
#include "IcspCommands.h"
#include "NoWaits.h"
#include "ParallelPortLines.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvex {
namespace {

// The FTDI chip: each byte sets the pins at the byte rate; its sample is the
// pins just before it. Counts the transfers and bytes it was given.
class PlayedStream : public PinStream {
public:
    PlayedStream(sim::SimulatedChip& chip, const Adapter& wiring) : board_(wiring, chip) {
        board_.SetOutputs(PinStreamLines::OutputMask(wiring));
    }
    uint32_t ByteRate() const override { return 1'000'000; }
    std::size_t ChunkBytes() const override { return 4096; }
    bool Exchange(std::span<const uint8_t> out, std::span<uint8_t> in) override {
        ++exchanges;
        for (std::size_t i = 0; i < out.size(); ++i) {
            in[i] = lost ? 0 : board_.Sample();
            if (!lost) {
                board_.Apply(out[i], nowNs);
            }
            nowNs += 1000;
        }
        bytes += out.size();
        return !lost;
    }
    bool SetOutputs(uint8_t mask) override {
        board_.SetOutputs(mask);
        return true;
    }
    std::optional<std::string> Fault() const override {
        return lost ? std::optional<std::string>("unplugged") : std::nullopt;
    }
    uint64_t exchanges = 0;
    uint64_t bytes = 0;
    uint64_t nowNs = 0;
    bool lost = false;

private:
    standin::FtdiBoard board_;
};

// Host sleeps, counted; the stream's clock follows them.
class HostWaits : public WaitService {
public:
    explicit HostWaits(PlayedStream& stream) : stream_(stream) {}
    void SpinUnits(int32_t) override {}
    void SleepMilliseconds(uint32_t ms) override { SleepMicroseconds(1000 * ms); }
    void SleepMicroseconds(uint32_t us) override {
        sleptUs += us;
        stream_.nowNs += 1000ULL * us;
    }
    uint64_t sleptUs = 0;

private:
    PlayedStream& stream_;
};

struct Bench {
    explicit Bench(const char* device = "PIC16F877A")
        : chip(*sim::FindSheet(device)), stream(chip, FindBuiltInAdapter("ft232r")->adapter),
          lines(FindBuiltInAdapter("ft232r")->adapter, stream, "the FT232R"),
          link(lines, waits, 0) {}
    sim::SimulatedChip chip;
    PlayedStream stream;
    HostWaits waits{stream};
    PinStreamLines lines;
    StreamLink link;
};

std::vector<std::string> Log(const sim::SimulatedChip& chip) {
    std::vector<std::string> lines;
    for (const sim::DecodedCommand& c : chip.Log()) {
        char text[32];
        std::snprintf(text, sizeof text, "%02X %04X at %04X", c.code, c.hasData ? c.data : 0,
                      c.counter);
        lines.emplace_back(text);
    }
    return lines;
}

// A few words written and read back, and the configuration word, through an algorithm.
void Sequence(Link& link, const Device& device, std::vector<uint16_t>& read) {
    Algorithm a(link, device);
    a.EraseChip();
    for (uint16_t word : {0x3001, 0x2ABC, 0x0155}) {
        a.LoadProgramWord(word);
        a.Increment();
    }
    a.WriteLoadedWords();
    a.Enter();
    read = a.ReadProgramWords(3);
    a.WriteConfigurationWord(0x2007, 0x3F72);
    read.push_back(a.ReadProgramWord());
    a.Leave();
}

TEST(StreamLink, TheChipDecodesWhatTheBitBangedLinkSendsAndReadsTheSame) {
    const Device& device = *FindDevice("PIC16F877A");
    Bench streamed;
    std::vector<uint16_t> viaStream;
    Sequence(streamed.link, device, viaStream);

    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    sim::SimulatedAdapter adapter(chip);
    NoWaits none;
    sim::SimClock clock(&none);
    adapter.SetClock(&clock);
    ParallelPortLines parallel(KorvexAdapter(), adapter, 0x378);
    BitBangLink banged(parallel, clock, 0);
    std::vector<uint16_t> viaPort;
    Sequence(banged, device, viaPort);

    EXPECT_EQ(viaStream, (std::vector<uint16_t>{0x3001, 0x2ABC, 0x0155, 0x3F72}));
    EXPECT_EQ(viaStream, viaPort);
    EXPECT_EQ(Log(streamed.chip), Log(chip));
    EXPECT_EQ(streamed.chip.Faults().cutShort, 0U);
    EXPECT_EQ(streamed.chip.Word(0x0001), 0x2ABC);
    // The chip timed every cycle by the stream's bytes: none was cut short.
    EXPECT_FALSE(streamed.chip.WriteFailed(0x0001));
    EXPECT_FALSE(streamed.chip.WriteFailed(0x2007));
}

TEST(StreamLink, ARunOfReadsIsOneTransferAndClocksTwoBytesABit) {
    Bench b;
    for (uint16_t a = 0; a < 40; ++a) {
        b.chip.SetWord(a, static_cast<uint16_t>(0x1000 + 3 * a));
    }
    const FrameFormat frame;
    b.link.Enter(Entry::VddFirst);
    b.link.Flush();
    const uint64_t before = b.stream.exchanges;
    const uint64_t bytesBefore = b.stream.bytes;
    const std::vector<uint32_t> values = b.link.ReadRun(frame, 0x04, 0x06, 40);
    EXPECT_EQ(b.stream.exchanges - before, 1U);
    for (uint16_t a = 0; a < 40; ++a) {
        EXPECT_EQ(values.at(a), 0x1000U + 3U * a) << a;
    }
    // Per cell: 6 + 16 + 6 clocks at two bytes, and 1 us between command and frame.
    EXPECT_EQ(b.stream.bytes - bytesBefore, 40U * 57U - 12U);
    EXPECT_EQ(b.chip.Counter(), 39U);
}

struct WaitCase {
    uint32_t us;
    bool slept; // a host sleep, not idle bytes
};

class StreamWait : public ::testing::TestWithParam<WaitCase> {};

// A wait that fits in a transfer is idle bytes at the rate; a longer one sends
// what is kept, then sleeps on the host. Either way the chip sees it whole.
TEST_P(StreamWait, IdleBytesWhereTheyFitAHostSleepBeyond) {
    Bench b;
    b.link.Enter(Entry::VddFirst);
    const uint64_t start = b.stream.nowNs + 1000ULL * b.lines.Kept();
    b.link.Wait(GetParam().us);
    b.link.Flush();
    EXPECT_EQ(b.waits.sleptUs, GetParam().slept ? GetParam().us : 0U);
    EXPECT_GE(b.stream.nowNs - start, 1000ULL * GetParam().us);
}

INSTANTIATE_TEST_SUITE_P(Lengths, StreamWait,
                         ::testing::Values(WaitCase{100, false}, WaitCase{2200, false},
                                           WaitCase{4000, false}, WaitCase{4097, true},
                                           WaitCase{10000, true}));

TEST(StreamLink, EveryCommandEndIsSentAndALostChipReadsZero) {
    Bench b;
    for (void (Link::*end)() : {&Link::Leave, &Link::Reset, &Link::Release}) {
        b.link.Enter(Entry::VddFirst);
        b.link.Command(FrameFormat{}, 0x06);
        (b.link.*end)();
        EXPECT_EQ(b.lines.Kept(), 0U);
    }
    b.chip.SetWord(0, 0x1234);
    b.link.Enter(Entry::VddFirst);
    EXPECT_EQ(b.link.Read(FrameFormat{}, 0x04), 0x1234U);
    b.stream.lost = true;
    EXPECT_EQ(b.link.Read(FrameFormat{}, 0x04), 0U);
    EXPECT_EQ(b.link.Fault(), "unplugged");
}

} // namespace
} // namespace korvex
