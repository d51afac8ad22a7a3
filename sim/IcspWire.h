// SPDX-License-Identifier: GPL-3.0-or-later
// The target's side of the In-Circuit Serial Programming wire: follows the supply,
// programming-voltage, clock and data lines, decodes 6-bit commands (LSB first,
// latched on the falling clock edge), takes the 16-clock data frame after a load
// command and drives the 16-clock read-back frame after a read command, as the
// chip's command table says. What the commands do is left to the class that
// derives from it, which is also told of every clock edge and of leaving
// programming mode, so that it can end a programming cycle under way.
#pragma once

#include "IcspCommands.h"

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

namespace korvex::sim {

enum class TargetMode : uint8_t { Reset, Running, Programming };

struct DecodedCommand {
    uint8_t code;
    bool hasData;
    uint16_t data;    // the 14-bit word of the frame, when hasData
    uint16_t counter; // the address counter when the command was decoded
};

struct ProtocolFaults {
    uint32_t cutShort = 0;          // a command or frame left unfinished
    uint32_t clocksOutsideMode = 0; // falling clock edges outside programming mode
    uint32_t unknownCommands = 0;
    uint32_t tooSoonAfterEntry = 0; // falling clock edges before the entry's hold time passed
};

// The low-voltage key as a chip decodes it, with MCLR held low: 32 bits in
// the order they come (least significant first, or most), then `clocksAfter`
// more clocks before programming mode begins.
struct WireKey {
    uint32_t key;
    bool msbFirst;
    uint8_t clocksAfter;
};

// The adapter's lines as the target sees them. `mclrHeldLow`: an adapter's
// mclr line holds MCLR low at logic level (the chip in reset, listening for
// the low-voltage key).
struct WireLines {
    bool supply = false;
    bool programmingVoltage = false;
    bool clock = false;
    bool pcPullsDataLow = false;
    bool mclrHeldLow = false;
};

// The same lines as bits of one value, for an adapter that finds them by
// table at every port write.
namespace wire_bit {
inline constexpr uint8_t kSupply = 0x01;
inline constexpr uint8_t kProgrammingVoltage = 0x02;
inline constexpr uint8_t kClock = 0x04;
inline constexpr uint8_t kPcPullsDataLow = 0x08;
inline constexpr uint8_t kMclrHeldLow = 0x10;
} // namespace wire_bit

constexpr uint8_t PackedLines(const WireLines& lines) {
    using namespace wire_bit;
    return static_cast<uint8_t>(
        (lines.supply ? kSupply : 0) | (lines.programmingVoltage ? kProgrammingVoltage : 0) |
        (lines.clock ? kClock : 0) | (lines.pcPullsDataLow ? kPcPullsDataLow : 0) |
        (lines.mclrHeldLow ? kMclrHeldLow : 0));
}

class IcspWire {
public:
    // The log keeps the latest commands: enough for a small file programmed into
    // the largest chip, with the check of its erase.
    static constexpr std::size_t kLogLimit = 32768;

    explicit IcspWire(CommandTable commands) : commands_(commands) {}
    virtual ~IcspWire() = default;

    CommandTable Commands() const { return commands_; }
    // Another device of the family decodes another set of commands.
    void SetCommands(CommandTable commands) { commands_ = commands; }

    // The adapter's lines as the PC drives them, at a time of the adapter's clock
    // (none when the adapter has no clock: then the target cannot tell time).
    void SetLines(bool supply, bool programmingVoltage, bool clock, bool pcPullsDataLow,
                  std::optional<uint64_t> nowNs = std::nullopt);
    void SetLines(const WireLines& lines, std::optional<uint64_t> nowNs = std::nullopt);
    // The lines as PackedLines gives them.
    void SetPackedLines(uint8_t lines, std::optional<uint64_t> nowNs);

    // The low-voltage key the chip takes with MCLR held low (null: none), and
    // the time it needs after entering programming mode, by either way,
    // before it takes the first clock of a command (0: none).
    void SetKey(const WireKey* key) { key_ = key; }
    void SetEntryHold(uint64_t ns) { entryHoldNs_ = ns; }
    // Whether programming mode was entered by the key (MCLR held low).
    bool EnteredByKey() const { return byKey_; }
    bool MclrHeldLow() const { return mclrLow_; }

    // A slow chip: it needs `ns` from one falling clock edge to the next while it
    // is sent a command or a data frame; at a sooner edge it takes the bit it took
    // at the one before. 0: no such need. (The read-back frame runs at the PC's
    // full speed whatever the Delay, so no chip could need this of it.)
    void SetShortestBitPeriod(uint64_t ns) { shortestBitNs_ = ns; }
    // The open-drain data line: low when either side pulls it low.
    bool DataLine() const { return !(pcPullsLow_ || chipPullsLow_); }

    TargetMode Mode() const { return mode_; }
    bool Supply() const { return supply_; }
    bool ProgrammingVoltage() const { return vpp_; }
    bool Clock() const { return clock_; }
    const ProtocolFaults& Faults() const { return faults_; }
    const std::deque<DecodedCommand>& Log() const { return log_; }
    uint64_t CommandsDecoded() const { return commandsDecoded_; }
    // How often the command with this code was decoded.
    uint64_t Decoded(uint8_t code) const { return perCode_[code & 0x3F]; }
    virtual uint16_t Counter() const = 0;

    // Called whenever the target's memory or mode changes (not at every clock).
    void SetChangeListener(std::function<void()> listener) { listener_ = std::move(listener); }

protected:
    void Changed() {
        if (listener_) {
            listener_();
        }
    }

    // The time of the latest change of the lines, when the adapter has a clock.
    std::optional<uint64_t> Now() const { return now_; }

    virtual void OnEnterProgramming() = 0;
    // Whether the chip takes the key now (its configuration may refuse it).
    virtual bool TakesKey() const { return key_ != nullptr; }
    // Programming mode ends: the programming voltage or the supply went.
    virtual void OnLeaveProgramming() {}
    // The clock changed in programming mode; called before the edge is decoded,
    // while the class watches the edges (from the start, until it says not).
    virtual void OnClockEdge() {}
    // Whether OnClockEdge is called: a chip with no cycle under way has no use
    // for it, and every bit of every frame is two edges.
    void WatchClockEdges(bool watch) { watchEdges_ = watch; }
    // A command without a data frame; `command` is null for one the table does
    // not know.
    virtual void OnCommand(const IcspCommand* command, uint8_t code) = 0;
    virtual void OnLoad(const IcspCommand& command, uint16_t word) = 0;
    virtual uint16_t OnRead(const IcspCommand& command) = 0;

private:
    enum class Phase : uint8_t { Command, DataIn, DataOut };

    void UpdateMode();
    void FallingEdge();
    // A falling edge while the chip is held in reset by MCLR: a bit of the key.
    void KeyBit(bool bit);
    void RisingEdge();
    void Decode();
    void Record(uint8_t code, bool hasData, uint16_t data, uint16_t counter);

    bool supply_ = false;
    bool vpp_ = false;
    bool clock_ = false;
    bool pcPullsLow_ = false;
    bool chipPullsLow_ = false;
    uint8_t lines_ = 0; // the lines above, packed: a change is one comparison
    bool watchEdges_ = true;
    TargetMode mode_ = TargetMode::Reset;

    Phase phase_ = Phase::Command;
    uint8_t bitCount_ = 0;
    uint8_t command_ = 0;
    uint16_t frame_ = 0;
    uint16_t outWord_ = 0;
    uint16_t commandCounter_ = 0;
    const IcspCommand* loading_ = nullptr; // the load command whose frame is coming in

    std::optional<uint64_t> now_;
    uint64_t shortestBitNs_ = 0;
    bool fellBefore_ = false;
    uint64_t lastFallNs_ = 0;
    uint16_t lastBit_ = 1;

    // The key as far as it came, and whether the chip was entered by it.
    const WireKey* key_ = nullptr;
    bool mclrLow_ = false;
    uint32_t keyBits_ = 0;
    uint8_t keyClocks_ = 0; // the key's clocks so far
    bool byKey_ = false;
    uint64_t entryHoldNs_ = 0;
    uint64_t enteredNs_ = 0;

    CommandTable commands_;
    std::function<void()> listener_;
    ProtocolFaults faults_;
    std::array<uint64_t, 64> perCode_{};
    std::deque<DecodedCommand> log_;
    uint64_t commandsDecoded_ = 0;
};

} // namespace korvex::sim
