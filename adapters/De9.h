// SPDX-License-Identifier: GPL-3.0-or-later
// The pins of a PC serial port's DE-9 connector (the 9-pin D-sub of EIA/TIA-574,
// as every PC's COM port and USB serial cable has it), and which way each goes
// for a bit-banging adapter: the PC drives DTR and RTS as modem lines and TxD
// by holding a break; it reads CTS, DSR, DCD and RI. RxD carries characters
// only and cannot be read as a level.
//
//   pin 1  DCD  in       pin 6  DSR  in
//   pin 2  RxD  -        pin 7  RTS  out
//   pin 3  TxD  out      pin 8  CTS  in
//   pin 4  DTR  out      pin 9  RI   in
//   pin 5  ground
//
// Sources, which agree: piklab's table of serial programmers and the kewl.org
// wiki's K8048 page (pins 3, 4, 7 and 8 of the JDM and K8048 boards), and the
// kernel's modem-line bits in asm-generic/termios.h (TIOCM_DTR, TIOCM_RTS,
// TIOCM_CTS, TIOCM_DSR, TIOCM_CAR, TIOCM_RNG).
#pragma once

#include <cstdint>

namespace korvex::de9 {

struct Pin {
    uint8_t number;
    const char* signal; // "DTR", "CTS", ...
    bool output;
};

inline constexpr uint8_t kTxd = 3;
inline constexpr uint8_t kDtr = 4;
inline constexpr uint8_t kRts = 7;
inline constexpr uint8_t kCts = 8;
inline constexpr uint8_t kDsr = 6;
inline constexpr uint8_t kDcd = 1;
inline constexpr uint8_t kRi = 9;

// The pin a bit-banging adapter can use, or null (RxD, ground, no such pin).
const Pin* FindPin(uint16_t number);

} // namespace korvex::de9
