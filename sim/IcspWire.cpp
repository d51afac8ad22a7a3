// SPDX-License-Identifier: GPL-3.0-or-later
#include "IcspWire.h"

namespace korvex::sim {

void IcspWire::SetLines(bool supply, bool programmingVoltage, bool clock, bool pcPullsDataLow,
                        std::optional<uint64_t> nowNs) {
    now_ = nowNs;
    pcPullsLow_ = pcPullsDataLow;
    supply_ = supply;
    vpp_ = programmingVoltage;
    UpdateMode();
    if (clock != clock_) {
        clock_ = clock;
        if (mode_ == TargetMode::Programming) {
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
        OnEnterProgramming();
    }
    Changed();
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
    if (mode_ != TargetMode::Programming) {
        ++faults_.clocksOutsideMode;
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
