// SPDX-License-Identifier: GPL-3.0-or-later
// A port that sets all of its pins at once, a byte at a time at a fixed rate,
// and samples them as it goes: an FTDI chip in synchronous bit-bang mode. Each
// byte written holds the output pins for one byte time; the byte that comes
// back for it is the pins as they were just before it was applied (so the
// sample of byte n is what byte n-1 set, with the target's answer on the
// inputs). Bytes go in transfers of up to ChunkBytes; each transfer costs the
// USB's latency on top of its bytes, so a caller sends as few as it can.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace korvex {

class PinStream {
public:
    virtual ~PinStream() = default;

    // Bytes a second, as the port was set.
    virtual uint32_t ByteRate() const = 0;
    // The most bytes one transfer carries.
    virtual std::size_t ChunkBytes() const = 0;
    // Sends `out` and fills `in` (as long) with the samples. False, with Fault
    // set, once the port stopped working; `in` is then all zeros.
    virtual bool Exchange(std::span<const uint8_t> out, std::span<uint8_t> in) = 0;
    // Which pins are outputs (a bit each); the others are read only. Between
    // transfers, never inside one.
    virtual bool SetOutputs(uint8_t mask) = 0;
    virtual std::optional<std::string> Fault() const = 0;
};

} // namespace korvex
