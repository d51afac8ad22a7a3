// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programming lines reach a device's DIP package, for the line test:
//   PIC16F873/876, 873A/876A, 882/883/886 (28 pins)
//       MCLR/VPP 1, VDD 20, RB3/PGM 24, RB6/PGC 27, RB7/PGD 28
//   PIC16F874/877, 874A/877A, 884/887 (40 pins)
//       MCLR/VPP 1, VDD 11 and 32, RB3/PGM 36, RB6/PGC 39, RB7/PGD 40
//   PIC16F84A (18 pins)  MCLR 4, VDD 14, RB6 12, RB7 13; no PGM pin
//   PIC16F627A/628A/648A (18 pins)
//       RA5/MCLR/VPP 4, VDD 14, RB4/PGM 10, RB6/PGC 12, RB7/PGD 13
//   PIC16F87/88, 818/819 (18 pins)
//       RA5/MCLR/VPP 4, VDD 14, RB3/PGM 9, RB6/PGC 12, RB7/PGD 13
// On the PIC16F88X the clock and data pins are named ICSPCLK and ICSPDAT.
// Sources: the pin diagrams and pinout description tables of the data sheets:
// DS30292 (PIC16F87X) and DS39582 (PIC16F87XA), Tables 1-2 and 1-3; DS35007
// (PIC16F84A), DS40044 (PIC16F627A/628A/648A), DS30487 (PIC16F87/88), DS39598
// (PIC16F818/819) and DS41291 (PIC16F882-887), their pin diagrams.
#pragma once

#include "Adapter.h"
#include "DeviceTable.h"

#include <string>

namespace korvex::jobs {

// The device's pin a line reaches and what a meter there should read, active
// and inactive: "MCLR (pin 1 of a PIC16F877)". Without the device's pins, the
// pin's name alone ("MCLR").
struct TargetPin {
    std::string place;
    std::string active;   // "about 13 V"
    std::string inactive; // "about 0 V"
};
TargetPin TargetPinOf(Line line, const Device& device);

} // namespace korvex::jobs
