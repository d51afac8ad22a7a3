// SPDX-License-Identifier: GPL-3.0-or-later
// A target that answers every read with the last 14-bit word it was sent in a
// data frame: enough to run any command "successfully" and see the whole wire.
#pragma once

#include "IcspWire.h"

namespace korvex::sim {

class EchoTarget : public IcspWire {
public:
    EchoTarget() : IcspWire(pic16f87x::kCommands) {}
    uint16_t Counter() const override { return 0; }

protected:
    void OnEnterProgramming() override {}
    void OnCommand(const IcspCommand*, uint8_t) override {}
    void OnLoad(const IcspCommand&, uint16_t word) override { last_ = word; }
    uint16_t OnRead(const IcspCommand&) override { return last_; }

private:
    uint16_t last_ = 0;
};

} // namespace korvex::sim
