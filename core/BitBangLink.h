// SPDX-License-Identifier: GPL-3.0-or-later
// A link that clocks every bit itself over an adapter's lines (a parallel
// port's registers, a GPIO chip's lines): each bit of a command or payload is
// the Delay's wait (75 units a Delay step), the data line set, then the clock
// raised and lowered; a read lets go of the data line and samples it after
// each falling edge that carries a bit of the value. Entering programming mode
// holds the data line low, drops every line, then raises the supply and the
// programming voltage in the entry's order, a Delay's pause after each step;
// from programming mode the supply drops first, then the programming voltage.
// Entry by the low-voltage key (an adapter with an mclr line, no Vpp needed):
// the supply on with MCLR held low, then the key's bits and any clocks after
// them; MCLR stays low while the chip is in programming mode, and leaving lets
// it go. Waits go to the waiting service as they come: nothing is kept.
#pragma once

#include "LineBackend.h"
#include "Link.h"
#include "PortInterfaces.h"

#include <array>
#include <cstdint>

namespace korvex {

class BitBangLink : public Link {
public:
    BitBangLink(LineBackend& lines, WaitService& waits, int32_t delay);

    LinkAbilities Abilities() const override;
    void Enter(Entry entry, const KeySequence* key = nullptr) override;
    void Leave() override;
    void Reset() override;
    void Release() override;
    void Command(const FrameFormat& format, uint32_t code) override;
    void Load(const FrameFormat& format, uint32_t code, uint32_t value) override;
    uint32_t Read(const FrameFormat& format, uint32_t code) override;
    void Wait(uint32_t microseconds) override;
    void Pause(int32_t times) override;
    int32_t Delay() const override { return delay_; }
    void SetDelay(int32_t delay) override { delay_ = delay; }
    std::optional<std::string> Fault() const override { return lines_.Fault(); }
    LineBackend* Lines() override { return &lines_; }

    WaitService& Waits() { return waits_; }

    // The entries a command allows (korvex-cli --entry): without high voltage
    // the link reports no programming voltage, without the key no mclr line,
    // whatever the adapter has.
    void AllowEntries(bool highVoltage, bool key) {
        allowHighVoltage_ = highVoltage;
        allowKey_ = key;
    }

private:
    // The supply (run and Vdd), the programming voltage and the clock in one
    // step; PGM held low.
    void Step(bool supply, bool vpp, bool clock);
    // That step's prepared number, prepared on first use.
    std::size_t Prepared(bool supply, bool vpp, bool clock);
    void EnterByKey(const KeySequence& key);
    void Data(bool high);
    void Bits(uint32_t bits, uint8_t count, bool msbFirst, bool clockOnly = false);
    void PowerDown();

    // The steps every bit repeats, prepared with the lines on first use: each
    // Step by its supply, programming voltage, MCLR and clock (bits 0-3 of
    // the index), each Data by its level; kUnprepared where not yet sent.
    static constexpr std::size_t kUnprepared = SIZE_MAX;

    LineBackend& lines_;
    WaitService& waits_;
    std::array<std::size_t, 16> steps_;
    std::array<std::size_t, 2> data_;
    int32_t delay_;
    bool supply_ = false;
    bool vpp_ = false;
    bool mclrLow_ = false; // entered by key: MCLR held low
    bool programming_ = false;
    bool allowHighVoltage_ = true;
    bool allowKey_ = true;
};

} // namespace korvex
