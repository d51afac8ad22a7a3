// SPDX-License-Identifier: GPL-3.0-or-later
// How a programming adapter connects the PC's parallel port to the target: which
// bit of which register drives or reads each line. The simulated adapter is
// wired as its description says, the Korvex adapter's by default; the tools
// make the description of any other adapter from its pins.
//
// A board for entry by the low-voltage key has an mclr line and no
// programming voltage, maybe no supply line either.
//
// A parallel port's registers: data at base, status at base+1 (read), control at
// base+2. The Korvex adapter:
//   data bit 0     the clock line (RB6)
//   data bit 1     the run line: the target's supply on and MCLR released
//   data bit 3     the programming voltage on MCLR
//   control bit 0  the strobe, which the port inverts: written 1, its pin is low
//                  and pulls the open-drain data line (RB7) low
//   status bit 6   (acknowledge) high while the data line is high
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace korvex::sim {

enum class Register : uint8_t { Data = 0, Status = 1, Control = 2 }; // the offset from base

// One line: the register bit it follows; `whenClear` when the line is active
// while the bit is clear.
struct Line {
    Register reg;
    uint8_t bit;
    bool whenClear = false;
};

struct AdapterWiring {
    Line clock; // high while active
    // The run line, or the switched Vdd of an adapter that has one; none: the
    // target has its own supply (a low-voltage board with an mclr line).
    std::optional<Line> supply;
    std::optional<Line> programmingVoltage; // none on a low-voltage board
    Line dataLow;                           // the PC pulls the data line low while active
    Line dataIn;                            // read: active while the data line is high
    // On an adapter with a switched Vdd and a run line too: the target runs
    // only while both are active.
    std::optional<Line> release;
    // A direction line: the PC pulls the data line low only while it is active.
    std::optional<Line> dataDrive;
    std::string name = "korvex";
    // A low-voltage board's mclr line: MCLR held low at logic level while
    // active (the target in reset, or entered by the low-voltage key).
    std::optional<Line> mclr;
};

inline const AdapterWiring kKorvexWiring{{Register::Data, 0x01},
                                         Line{Register::Data, 0x02},
                                         Line{Register::Data, 0x08},
                                         {Register::Control, 0x01},
                                         {Register::Status, 0x40},
                                         std::nullopt,
                                         std::nullopt,
                                         "korvex",
                                         std::nullopt};

// The first parallel port's base address on a PC.
inline constexpr uint16_t kLpt1Base = 0x378;

} // namespace korvex::sim
