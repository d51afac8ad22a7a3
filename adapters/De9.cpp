// SPDX-License-Identifier: GPL-3.0-or-later
#include "De9.h"

namespace korvex::de9 {

namespace {

constexpr Pin kPins[] = {
    {kDcd, "DCD", false}, {kTxd, "TxD", true},  {kDtr, "DTR", true}, {kDsr, "DSR", false},
    {kRts, "RTS", true},  {kCts, "CTS", false}, {kRi, "RI", false},
};

} // namespace

const Pin* FindPin(uint16_t number) {
    for (const Pin& pin : kPins) {
        if (pin.number == number) {
            return &pin;
        }
    }
    return nullptr;
}

} // namespace korvex::de9
