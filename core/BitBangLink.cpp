// SPDX-License-Identifier: GPL-3.0-or-later
#include "BitBangLink.h"

namespace korvex {

namespace {
// Delay units a Delay step waits before each bit sent.
constexpr int32_t kUnitsPerBit = 75;
} // namespace

BitBangLink::BitBangLink(LineBackend& lines, WaitService& waits, int32_t delay)
    : lines_(lines), waits_(waits), delay_(delay) {
    steps_.fill(kUnprepared);
    data_.fill(kUnprepared);
}

LinkAbilities BitBangLink::Abilities() const {
    const Adapter& a = lines_.Description();
    return {.programmingVoltage = a.Has(Line::Vpp) && allowHighVoltage_,
            .switchesVdd = a.Has(Line::Vdd),
            .holdsMclrLow = a.Has(Line::Mclr) && allowKey_,
            .supplyFromPort = a.supplyFromPort};
}

std::size_t BitBangLink::Prepared(bool supply, bool vpp, bool clock) {
    std::size_t& prepared =
        steps_[(supply ? 1U : 0U) | (vpp ? 2U : 0U) | (mclrLow_ ? 4U : 0U) | (clock ? 8U : 0U)];
    if (prepared == kUnprepared) {
        // The programming voltage first where it drops with the supply.
        const LineLevel step[] = {{Line::Vpp, vpp},    {Line::Vdd, supply},
                                  {Line::Run, supply}, {Line::Mclr, mclrLow_},
                                  {Line::Pgm, false},  {Line::Clock, clock}};
        prepared = lines_.Prepare(step);
    }
    return prepared;
}

void BitBangLink::Step(bool supply, bool vpp, bool clock) {
    supply_ = supply;
    vpp_ = vpp;
    lines_.DrivePrepared(Prepared(supply, vpp, clock));
}

void BitBangLink::Data(bool high) {
    std::size_t& prepared = data_[high ? 1 : 0];
    if (prepared == kUnprepared) {
        const LineLevel step[] = {{Line::DataOut, high}, {Line::DataDirection, true}};
        prepared = lines_.Prepare(step);
    }
    lines_.DrivePrepared(prepared);
}

void BitBangLink::Pause(int32_t times) {
    const int32_t units = delay_ * times;
    if (units > 0) {
        waits_.SpinUnits(units);
    }
}

void BitBangLink::PowerDown() {
    if (mclrLow_) {
        // Entered by key: MCLR let go ends programming mode; the supply stays.
        mclrLow_ = false;
        Step(supply_, false, false);
        Pause(1);
        return;
    }
    // The supply drops before the programming voltage.
    Step(false, true, false);
    Pause(1);
    Step(false, false, false);
    Pause(1);
}

void BitBangLink::EnterByKey(const KeySequence& key) {
    Data(false);
    mclrLow_ = true; // held in reset, with its supply
    Step(true, false, false);
    Pause(1);
    Bits(key.key, key.bits, key.msbFirst);
    Bits(0, key.clocksAfter, false, true);
    Pause(1);
    programming_ = true;
}

void BitBangLink::Enter(Entry entry, const KeySequence* key) {
    if (programming_) {
        PowerDown();
        Step(true, false, false);
        Pause(1);
    }
    if (entry == Entry::Key && key != nullptr) {
        EnterByKey(*key);
        return;
    }
    mclrLow_ = false;
    Data(false);
    Step(false, false, false);
    Pause(1);
    if (entry == Entry::VppFirst) {
        Step(false, true, false);
    } else {
        Step(true, false, false);
    }
    Pause(1);
    Step(true, true, false);
    Pause(1);
    programming_ = true;
}

void BitBangLink::Leave() {
    lines_.ReleaseData();
    PowerDown();
    Step(true, false, false);
    programming_ = false;
}

void BitBangLink::Reset() {
    mclrLow_ = true;
    Step(false, false, false); // held in reset
    lines_.ReleaseData();
    mclrLow_ = false;
    Step(true, false, false);
    programming_ = false;
}

void BitBangLink::Release() {
    lines_.ReleaseData();
    mclrLow_ = false;
    Step(true, false, true);
    programming_ = false;
}

void BitBangLink::Bits(uint32_t bits, uint8_t count, bool msbFirst, bool clockOnly) {
    // The clock's two steps, found once for the frame: the other lines stay.
    const std::size_t rise = Prepared(supply_, vpp_, true);
    const std::size_t fall = Prepared(supply_, vpp_, false);
    for (uint8_t i = 0; i < count; ++i) {
        const unsigned n = msbFirst ? count - 1U - i : i;
        if (!clockOnly) {
            Pause(kUnitsPerBit);
            Data(((bits >> n) & 1U) != 0);
        }
        lines_.DrivePrepared(rise);
        lines_.DrivePrepared(fall);
    }
}

void BitBangLink::Command(const FrameFormat& format, uint32_t code) {
    Bits(code, format.commandBits, format.msbFirst);
}

void BitBangLink::Load(const FrameFormat& format, uint32_t code, uint32_t value) {
    Bits(code, format.commandBits, format.msbFirst);
    Bits((value & format.ValueMask()) << format.valueShift, format.payloadBits, format.msbFirst);
}

uint32_t BitBangLink::Read(const FrameFormat& format, uint32_t code) {
    Bits(code, format.commandBits, format.msbFirst);
    lines_.ReleaseData(); // the line is the chip's
    uint32_t value = 0;
    const std::size_t rise = Prepared(supply_, vpp_, true);
    const std::size_t fall = Prepared(supply_, vpp_, false);
    for (uint8_t i = 0; i < format.payloadBits; ++i) {
        const unsigned n = format.msbFirst ? format.payloadBits - 1U - i : i;
        lines_.DrivePrepared(rise);
        lines_.DrivePrepared(fall);
        // Only the clocks that carry the value are sampled: not the start and
        // stop bits.
        if (n >= format.valueShift && n < format.valueShift + format.valueBits &&
            lines_.ReadData()) {
            value |= uint32_t{1} << (n - format.valueShift);
        }
    }
    return value;
}

void BitBangLink::Wait(uint32_t microseconds) {
    if (microseconds % 1000 == 0) {
        waits_.SleepMilliseconds(microseconds / 1000);
    } else {
        waits_.SleepMicroseconds(microseconds);
    }
}

} // namespace korvex
