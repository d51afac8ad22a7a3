// SPDX-License-Identifier: GPL-3.0-or-later
// The pins of a PC parallel port's DB25 connector: the register and bit behind
// each, whether the port's hardware inverts it, and which way it goes.
//
//   pin 1       nStrobe     control bit 0, inverted    out
//   pins 2-9    D0-D7       data bits 0-7              out
//   pin 10      nAck        status bit 6               in
//   pin 11      Busy        status bit 7, inverted     in
//   pin 12      Paper-out   status bit 5               in
//   pin 13      Select      status bit 4               in
//   pin 14      nAutoFeed   control bit 1, inverted    out
//   pin 15      nError      status bit 3               in
//   pin 16      nInit       control bit 2              out
//   pin 17      nSelect-in  control bit 3, inverted    out
//   pins 18-25  ground
//
// Sources, which agree: linux/parport.h (linux-libc-dev 6.1: the PARPORT_CONTROL_*
// and PARPORT_STATUS_* masks), the pin comment of the spi-gpio-pp Linux driver
// (commit e539cfa0), Sunrom's "Parallel Port Terminal Board" pin table, and
// WinPic's LPT routines (PIC_HW.cpp). Control bit 4 enables the port's
// interrupt and is always written 0. The data pins are driven only: Korvex
// does not switch the port to its bidirectional mode.
#pragma once

#include <cstdint>

namespace korvex::db25 {

inline constexpr uint16_t kDataOffset = 0;
inline constexpr uint16_t kStatusOffset = 1;
inline constexpr uint16_t kControlOffset = 2;

struct Pin {
    uint8_t number;
    const char* signal; // "D0", "nAck", ...
    uint16_t offset;    // the register, from the port's base
    uint8_t bit;        // its mask
    bool invertedByPort;
    bool output;
};

// The pin of that number, or null for a ground pin or a number off the connector.
const Pin* FindPin(uint16_t number);

// The register bit that puts `electricallyHigh` on an output pin, and the
// level an input pin's register bit stands for.
inline bool BitFor(const Pin& pin, bool electricallyHigh) {
    return electricallyHigh != pin.invertedByPort;
}
inline bool LevelOf(const Pin& pin, uint8_t registerValue) {
    return ((registerValue & pin.bit) != 0) != pin.invertedByPort;
}

} // namespace korvex::db25
