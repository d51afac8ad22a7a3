// SPDX-License-Identifier: GPL-3.0-or-later
#include "IcspWire.h"

namespace korvex::sim {

void IcspWire::SetLines(bool supply, bool programmingVoltage, bool clock, bool pcPullsDataLow,
                        std::optional<uint64_t> nowNs) {
    SetLines(WireLines{supply, programmingVoltage, clock, pcPullsDataLow, false}, nowNs);
}

void IcspWire::SetLines(const WireLines& lines, std::optional<uint64_t> nowNs) {
    SetPackedLines(PackedLines(lines), nowNs);
}

void IcspWire::SetPackedLines(uint8_t lines, std::optional<uint64_t> nowNs) {
    using namespace wire_bit;
    now_ = nowNs;
    const auto changed = static_cast<uint8_t>(lines ^ lines_);
    lines_ = lines;
    pcPullsLow_ = (lines & kPcPullsDataLow) != 0;
    // The mode follows the supply, the programming voltage and MCLR alone (and
    // the key, which updates it itself): most changes are of the clock and the
    // data line.
    if ((changed & (kSupply | kProgrammingVoltage | kMclrHeldLow)) != 0) {
        supply_ = (lines & kSupply) != 0;
        vpp_ = (lines & kProgrammingVoltage) != 0;
        mclrLow_ = (lines & kMclrHeldLow) != 0;
        UpdateMode();
    }
    if ((changed & kClock) != 0) {
        const bool clock = (lines & kClock) != 0;
        clock_ = clock;
        if (watchEdges_ && mode_ == TargetMode::Programming) {
            OnClockEdge();
        }
        if (clock) {
            RisingEdge();
        } else {
            FallingEdge();
        }
    }
}

void IcspWire::UpdateMode() {
    TargetMode next = TargetMode::Reset;
    if (supply_) {
        next = vpp_ ? TargetMode::Programming : TargetMode::Running;
        // MCLR held low: in reset, or in programming mode once the key came.
        if (!vpp_ && mclrLow_) {
            next = byKey_ ? TargetMode::Programming : TargetMode::Reset;
        }
    }
    if (next != TargetMode::Programming || vpp_) {
        byKey_ = false; // the key's entry ends with MCLR let go or the supply gone
    }
    if (next != TargetMode::Reset || !mclrLow_) {
        keyBits_ = 0; // a key starts again each time MCLR is taken low
        keyClocks_ = 0;
    }
    if (next == mode_) {
        return;
    }
    if (mode_ == TargetMode::Programming) {
        if (phase_ != Phase::Command || bitCount_ != 0) {
            ++faults_.cutShort;
        }
        OnLeaveProgramming();
    }
    mode_ = next;
    phase_ = Phase::Command;
    bitCount_ = 0;
    command_ = 0;
    chipPullsLow_ = false;
    if (mode_ == TargetMode::Programming) {
        enteredNs_ = now_.value_or(0);
        OnEnterProgramming();
    }
    Changed();
}

void IcspWire::KeyBit(bool bit) {
    const WireKey& key = *key_;
    if (keyClocks_ < 32) {
        keyBits_ = key.msbFirst ? (keyBits_ << 1) | (bit ? 1U : 0U)
                                : (keyBits_ >> 1) | (bit ? 0x80000000U : 0U);
        ++keyClocks_;
        if (keyClocks_ == 32 && keyBits_ != key.key) {
            // Not the key: the chip shifts on, bit by bit, until the last 32 are.
            keyClocks_ = 31;
        }
    } else {
        ++keyClocks_;
    }
    if (keyClocks_ == 32 + key.clocksAfter) {
        byKey_ = true;
        UpdateMode();
    }
}

void IcspWire::RisingEdge() {
    if (mode_ != TargetMode::Programming || phase_ != Phase::DataOut) {
        return;
    }
    // The chip puts each bit out on the rising edge; the PC samples it after the
    // falling edge. Clocks 1 and 16 carry the start and stop bits (line released).
    ++bitCount_;
    if (bitCount_ >= 2 && bitCount_ <= 15) {
        chipPullsLow_ = ((outWord_ >> (bitCount_ - 2)) & 1U) == 0;
    } else {
        chipPullsLow_ = false;
    }
}

void IcspWire::FallingEdge() {
    if (mode_ == TargetMode::Reset && supply_ && mclrLow_ && key_ != nullptr && TakesKey()) {
        KeyBit(DataLine());
        return;
    }
    if (mode_ != TargetMode::Programming) {
        ++faults_.clocksOutsideMode;
        return;
    }
    if (entryHoldNs_ != 0 && now_ && *now_ - enteredNs_ < entryHoldNs_) {
        ++faults_.tooSoonAfterEntry; // not ready yet: the edge is lost
        return;
    }
    uint16_t bit = DataLine() ? 1 : 0;
    if (phase_ != Phase::DataOut) {
        const uint64_t now = now_.value_or(0);
        if (shortestBitNs_ != 0 && fellBefore_ && now - lastFallNs_ < shortestBitNs_) {
            bit = lastBit_; // too soon: the slow chip takes the bit before again
        }
        lastBit_ = bit;
    }
    fellBefore_ = true;
    lastFallNs_ = now_.value_or(0);
    switch (phase_) {
    case Phase::Command:
        command_ = static_cast<uint8_t>(command_ | (bit << bitCount_));
        if (++bitCount_ == 6) {
            Decode();
        }
        break;
    case Phase::DataIn:
        frame_ = static_cast<uint16_t>(frame_ | (bit << bitCount_));
        if (++bitCount_ == 16) {
            const uint16_t word = static_cast<uint16_t>((frame_ >> 1) & 0x3FFF);
            Record(command_, true, word, commandCounter_);
            OnLoad(*loading_, word);
            phase_ = Phase::Command;
            bitCount_ = 0;
            command_ = 0;
        }
        break;
    case Phase::DataOut:
        if (bitCount_ >= 16) {
            chipPullsLow_ = false;
            phase_ = Phase::Command;
            bitCount_ = 0;
            command_ = 0;
        }
        break;
    }
}

void IcspWire::Decode() {
    const uint8_t code = command_;
    commandCounter_ = Counter();
    bitCount_ = 0;
    const IcspCommand* known = FindCommand(commands_, code);
    const Frame frame = known != nullptr ? FrameOf(known->action) : Frame::None;
    if (frame == Frame::ToChip) {
        loading_ = known;
        phase_ = Phase::DataIn;
        frame_ = 0;
        return;
    }
    Record(code, false, 0, commandCounter_);
    command_ = 0;
    if (known == nullptr) {
        ++faults_.unknownCommands;
        OnCommand(nullptr, code); // the chip may still forget a sequence it was in
        return;
    }
    if (frame == Frame::FromChip) {
        outWord_ = OnRead(*known);
        phase_ = Phase::DataOut;
        return;
    }
    OnCommand(known, code);
}

void IcspWire::Record(uint8_t code, bool hasData, uint16_t data, uint16_t counter) {
    ++commandsDecoded_;
    ++perCode_[code & 0x3F];
    if (log_.size() == kLogLimit) {
        log_.pop_front();
    }
    log_.push_back(DecodedCommand{code, hasData, data, counter});
}

} // namespace korvex::sim
