// SPDX-License-Identifier: GPL-3.0-or-later
// An FTDI USB chip's D0-D7 in synchronous bit-bang mode, through libftdi1: an
// FT232R (or FT245R), an FT232H, an FT230X, or a channel of an FT2232 or
// FT4232. The chip is found by FTDI's vendor ID and the product IDs of those
// chips, and by its serial number where one is given (the first found
// otherwise). Korvex sets the adapter's output pins, a byte rate of 1 MB/s,
// the shortest latency timer (1 ms) and transfers of 64 KiB, then sends the
// pins' idle byte; each Exchange writes its bytes while reading their samples
// back at the same time (the chip clocks a byte out only when there is room for
// the sample it reads, so the two must flow together). The chip stays in
// bit-bang mode when it is let go, holding the pins as they were last set,
// as a parallel port does.
//
// It is the command's port backend too, without registers: Acquire opens the
// chip and sets it up, and Fault tells when it stopped working. A refusal says
// what stood in the way: no chip, another program's, or no permission (the
// plugdev group the package's udev rule gives).
#pragma once

#include "Adapter.h"
#include "PinStream.h"
#include "PortInterfaces.h"
#include "WireRecorder.h"

#include <optional>
#include <string>

struct ftdi_context;

namespace korvex::platform {

// What -p ftdi[:SERIAL[:CHANNEL]] names: the chip's serial number (empty: the
// first chip found) and its channel, A to D (empty: the first).
struct FtdiTarget {
    std::string serial;
    char channel = 0;
};

class FtdiPort : public PinStream, public PortBackend {
public:
    static constexpr uint32_t kByteRate = 1'000'000;
    static constexpr std::size_t kChunkBytes = 65536;

    FtdiPort(FtdiTarget target, const Adapter& adapter);
    ~FtdiPort() override;
    FtdiPort(const FtdiPort&) = delete;
    FtdiPort& operator=(const FtdiPort&) = delete;

    uint32_t ByteRate() const override { return kByteRate; }
    std::size_t ChunkBytes() const override { return kChunkBytes; }
    bool Exchange(std::span<const uint8_t> out, std::span<uint8_t> in) override;
    bool SetOutputs(uint8_t mask) override;

    void Write(uint16_t, uint8_t) override {}
    uint8_t Read(uint16_t) override { return 0; }
    std::optional<std::string> Acquire(uint16_t base) override;
    std::optional<std::string> Fault() const override { return fault_; }

    // "the FT232R A9K2", "the FT2232H's channel B": known once it is acquired.
    const std::string& Name() const { return name_; }
    // Each transfer and setting as a line: "ftdi 512 bytes", "ftdi outputs 17".
    void SetTrace(TraceSink sink) { trace_ = std::move(sink); }

private:
    std::optional<std::string> Open();
    void Lose(const std::string& what);
    void Close();

    FtdiTarget target_;
    uint8_t outputs_;
    uint8_t idle_;
    ftdi_context* ftdi_ = nullptr;
    std::string name_ = "the FTDI chip";
    std::optional<std::string> fault_;
    TraceSink trace_;
};

} // namespace korvex::platform
