// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's one way to a chip: the few things every In-Circuit Serial
// Programming sequence is made of. Every algorithm and job is handed a link;
// none finds one for itself, so two links in one process drive two adapters.
//
// A link may keep what it is told to send and put it on the wire later, in
// one piece (a USB adapter sends a whole command with its frame, and the waits
// between, in one transfer): whatever returns a value from the chip (Read,
// ReadRun) and Flush send everything before it. Fault() is certain only after
// one of those.
#pragma once

#include "LineBackend.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex {

// How a family's commands and payloads are clocked out: the command's bits,
// then for a load or a read a payload of `payloadBits` clocks that carries the
// value at bit `valueShift` (a start bit below it, a stop bit above it). The
// classic and enhanced mid-range send 6-bit commands and 16-bit payloads with
// a 14-bit value, least significant bit first.
struct FrameFormat {
    uint8_t commandBits = 6;
    uint8_t payloadBits = 16;
    uint8_t valueShift = 1;
    uint8_t valueBits = 14;
    bool msbFirst = false;

    uint32_t ValueMask() const { return (uint32_t{1} << valueBits) - 1; }
};

// The low-voltage key: clocked in with MCLR held low, as the family's document
// orders its bits, with any clocks it asks for after them.
struct KeySequence {
    uint32_t key = 0;
    uint8_t bits = 32;
    bool msbFirst = false;
    uint8_t clocksAfter = 0;
};

enum class Entry : uint8_t {
    VddFirst, // the supply, then the programming voltage on MCLR
    VppFirst, // the programming voltage first: a chip whose MCLR pin may be off
    Key,      // MCLR low and the low-voltage key: no programming voltage at all
};

// What the adapter behind the link can do.
struct LinkAbilities {
    bool programmingVoltage = true; // it raises Vpp on MCLR (high-voltage entry)
    bool switchesVdd = false;       // it switches the supply apart from MCLR: Vpp can come first
    bool holdsMclrLow = false;      // it holds MCLR low with the supply on (entry by key)
    // The target's supply and Vpp come from the port's signal levels (a JDM
    // board on a serial port): they need a port with RS-232's +/-12 V swing,
    // the target may draw only a few milliamperes, and MCLR is held low
    // whenever Vpp is off, so the chip never runs from the adapter.
    bool supplyFromPort = false;
    bool LetsChipRun() const { return !supplyFromPort; }
};

class Link {
public:
    virtual ~Link() = default;

    virtual LinkAbilities Abilities() const = 0;

    // Programming mode from any state; the chip's address counter is then 0.
    virtual void Enter(Entry entry, const KeySequence* key = nullptr) = 0;
    // Out of programming mode with the data line released: the chip runs.
    virtual void Leave() = 0;
    // Through reset into running, from any state.
    virtual void Reset() = 0;
    // The lines as Korvex leaves a port it is done with: the data line
    // released, the target supplied and running.
    virtual void Release() = 0;

    // A command without a payload.
    virtual void Command(const FrameFormat& format, uint32_t code) = 0;
    // A command with a payload carrying `value`.
    virtual void Load(const FrameFormat& format, uint32_t code, uint32_t value) = 0;
    // A command after which the chip clocks out a payload: its value.
    virtual uint32_t Read(const FrameFormat& format, uint32_t code) = 0;
    // `count` consecutive cells: Read with `readCode` for each, with
    // `incrementCode` between them (the counter ends at the last, as reading
    // them one by one leaves it). A link that batches sends them in one piece.
    virtual std::vector<uint32_t> ReadRun(const FrameFormat& format, uint32_t readCode,
                                          uint32_t incrementCode, std::size_t count);
    // Whether the link keeps what it is told and sends it in pieces: then a
    // job reads consecutive cells as runs, not one by one.
    virtual bool Batches() const { return false; }

    // A programming or erase cycle's wait.
    virtual void Wait(uint32_t microseconds) = 0;
    // A settling pause of `times` the bit timing (none at Delay 0).
    virtual void Pause(int32_t times) = 0;
    // Sends anything kept.
    virtual void Flush() {}

    // The bit timing: 0 (fastest) to 100.
    virtual int32_t Delay() const = 0;
    virtual void SetDelay(int32_t delay) = 0;

    // Set once the port stopped working (a device unplugged): from then on
    // nothing reaches the chip and reads return 0.
    virtual std::optional<std::string> Fault() const = 0;

    // The adapter's lines one by one, for the cable checks and the line test;
    // null where the link does not drive lines itself.
    virtual LineBackend* Lines() { return nullptr; }
};

} // namespace korvex
