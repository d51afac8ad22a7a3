// SPDX-License-Identifier: GPL-3.0-or-later
// Korvex's own adapter on a PC parallel port as register bits, and where the
// two ports lie: the window's wiring. The window's sequences drive lines by
// name (design/WindowLines.h); this adapter's row of pins (BuiltInAdapters.cpp) gives
// exactly these bits, which the window's own writes, korvex-trace's decoding
// and the tests use.
//
//   data register (base + 0), written:
//     bit 0  clock line (RB6)
//     bit 1  run line: the target's supply on and MCLR released
//     bit 3  programming line: the programming voltage on MCLR
//   status register (base + 1), read:
//     bit 6  (acknowledge) the data line (RB7) as the chip drives it
//   control register (base + 2), written:
//     bit 0  (strobe, inverted by the port) pulls the open-drain data line low
#pragma once

#include "Db25.h"

#include <cstdint>

namespace korvex::wiring {

inline constexpr uint16_t kDataOffset = db25::kDataOffset;
inline constexpr uint16_t kStatusOffset = db25::kStatusOffset;
inline constexpr uint16_t kControlOffset = db25::kControlOffset;
inline constexpr uint16_t kRegisters = 3; // a port is base..base+2

// The adapter's pins on the port's connector (Db25.h), and the register bits
// they are.
inline constexpr uint16_t kClockPin = 2;       // D0
inline constexpr uint16_t kRunPin = 3;         // D1
inline constexpr uint16_t kProgrammingPin = 5; // D3
inline constexpr uint16_t kDataOutPin = 1;     // nStrobe
inline constexpr uint16_t kDataInPin = 10;     // nAck

// Pins 2 to 9 are data bits 0 to 7.
constexpr uint8_t DataBitOfPin(uint16_t pin) {
    return static_cast<uint8_t>(1U << (pin - 2));
}

inline constexpr uint8_t kClockLine = DataBitOfPin(kClockPin);
inline constexpr uint8_t kRunLine = DataBitOfPin(kRunPin);
inline constexpr uint8_t kProgrammingLine = DataBitOfPin(kProgrammingPin);
// Programming mode: both lines on; a clock pulse adds the clock line.
inline constexpr uint8_t kProgrammingMode = kRunLine | kProgrammingLine;
inline constexpr uint8_t kClockHigh = kProgrammingMode | kClockLine;
inline constexpr uint8_t kClockLow = kProgrammingMode;

// Control values (pin 1, control bit 0): the port inverts the strobe, so writing
// 1 puts a 0 on the line.
inline constexpr uint8_t kDataLineLow = 0x01;
inline constexpr uint8_t kDataLineReleased = 0x00;

inline constexpr uint8_t kDataLineIn = 0x40; // pin 10, status bit 6

// The two ports the window offers.
inline constexpr uint16_t kLpt1Base = 0x378;
inline constexpr uint16_t kLpt2Base = 0x278;

// The base of the port whose registers hold `address`, when one of the usual
// bases (a multiple of 4) does: base+3 belongs to no port.
inline bool PortBaseOf(uint16_t address, uint16_t& base) {
    const uint16_t offset = address & 3U;
    if (offset >= kRegisters) {
        return false;
    }
    base = static_cast<uint16_t>(address - offset);
    return true;
}

} // namespace korvex::wiring
