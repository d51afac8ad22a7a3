// SPDX-License-Identifier: GPL-3.0-or-later
// A user's own adapter, described in a text file of `key = value` lines:
//
//   # my board: a Tait with the supply on D4
//   name     = my-tait
//   vpp      = ~5        # ~ in front: inverted (active while the pin is low)
//   vdd      = ~6
//   clock    = 3
//   data-out = 2
//   data-in  = 10
//   pgm      = none      # a line the adapter does not have
//
// An adapter on a GPIO chip may name its lines and its chip:
//
//   chip     = pinctrl-rp1 pinctrl-bcm2711   # the first chip of these labels
//   clock    = GPIO22                        # the line of that name
//   data-out = 23                            # or its offset
//
// The keys are name, chip and the lines of Adapter.h (run, vdd, vpp, mclr, pgm,
// clock, data-out, data-dir, data-in); `#` starts a comment. clock, data-out
// and data-in are needed, one of vpp and mclr, and one of run and vdd unless
// mclr is given (the target may have its own supply) or the port is a serial
// one (a serial board may take the supply from the port's levels). The pins
// are DB25 pin numbers for a parallel port; line offsets or names for a GPIO
// chip, where data-in may be data-out's own line (names are resolved on the
// chip when the port is acquired); D0-D7 as 0-7 for an FTDI chip; and DE-9 pin
// numbers for a serial port (outputs 3, 4, 7; inputs 1, 6, 8, 9). Every
// mistake is refused with the number of its line.
#pragma once

#include "Adapter.h"

#include <optional>
#include <string>
#include <string_view>

namespace korvex {

struct AdapterReading {
    std::optional<Adapter> adapter;
    std::string error; // "line 4: ...", or a sentence for what no line gives
};

// `name` is the adapter's name where the file gives none.
AdapterReading ReadAdapterFile(std::string_view text, PortKind kind, const std::string& name);

// The same checks for an adapter made otherwise: empty when it can be driven.
std::string AdapterError(const Adapter& adapter, PortKind kind);

// An adapter of the built-in format's text, as a file would give it.
std::string AdapterFileText(const Adapter& adapter);

} // namespace korvex
