// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programming lines reach each package, for the line test, from the
// pin diagrams and pinout description tables of the data sheets: DS30292
// (PIC16F87X) and DS39582 (PIC16F87XA), Tables 1-2 and 1-3; DS35007
// (PIC16F84A), DS40044 (PIC16F627A/628A/648A), DS30487 (PIC16F87/88), DS39598
// (PIC16F818/819) and DS41291 (PIC16F882-887), their pin diagrams.
#pragma once

#include "Device.h"

namespace korvex::packages {

// 28-pin PIC16F873/876, 873A/876A
inline constexpr Package kDip28{"1", "20", "24", "27", "28"};
// 40-pin PIC16F874/877, 874A/877A
inline constexpr Package kDip40{"1", "11 and 32", "36", "39", "40"};
// The PIC16F88X's: the clock and data pins named ICSPCLK and ICSPDAT.
inline constexpr Package kDip28Icsp{"1",  "20",      "24",          "27",
                                    "28", "RB3/PGM", "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kDip40Icsp{"1",  "11 and 32", "36",          "39",
                                    "40", "RB3/PGM",   "RB6/ICSPCLK", "RB7/ICSPDAT"};
// 18-pin PIC16F84A: no PGM pin.
inline constexpr Package kDip18NoPgm{"4", "14", nullptr, "12", "13", "PGM", "RB6", "RB7"};
// 18-pin PIC16F627A/628A/648A: PGM on RB4.
inline constexpr Package kDip18Rb4Pgm{"4", "14", "10", "12", "13", "RB4/PGM"};
// 18-pin PIC16F87/88, 818/819: PGM on RB3.
inline constexpr Package kDip18{"4", "14", "9", "12", "13"};

// The rest of the classic mid-range, from the package tables of a public
// programmer tool's device data (the pins' numbers and names, shortened here
// to the port and the programming function); the data sheets' pin diagrams
// were not at hand. Where the tool had a sibling only (the PIC16F630, 16F610,
// 16F616, 16F685, 16F687 and 16F689, the 28- and 40-pin 16F91X, 16F72X and
// 16F7X), the numbers are the sibling's, as recalled: these parts share their
// pinouts.
// 8-pin PIC12F629/675, 12F683, 12F609/615: ICSPCLK on GP1, ICSPDAT on GP0,
// MCLR on GP3; no PGM pin.
inline constexpr Package kDip8Gp{"4", "1", nullptr, "6", "7", "PGM", "GP1/ICSPCLK", "GP0/ICSPDAT"};
// 8-pin PIC12F635, whose pins are named RA.
inline constexpr Package kDip8Ra{"4", "1", nullptr, "6", "7", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
// 14-pin PIC16F630/676, 16F684/688, 16F610/616, 16F636.
inline constexpr Package kDip14{"4", "1", nullptr, "12", "13", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
// 20-pin PIC16F631/677/685/687/689/690, 16F785 and the 20-pin SSOP PIC16F639.
inline constexpr Package kDip20{"4", "1", nullptr, "18", "19", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
// 28- and 40-pin parts without a PGM pin: the PIC16F913/916 and 16F722/723/726
// (ICSPCLK, ICSPDAT), the PIC16F73/76 and 74/77 (PGC, PGD).
inline constexpr Package kDip28IcspNoPgm{"1",  "20",  nullptr,       "27",
                                         "28", "PGM", "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kDip40IcspNoPgm{"1",  "11 and 32", nullptr,       "39",
                                         "40", "PGM",       "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kDip28NoPgm{"1", "20", nullptr, "27", "28", "PGM"};
inline constexpr Package kDip40NoPgm{"1", "11 and 32", nullptr, "39", "40", "PGM"};
// The 64-pin TQFP PIC16F946, from a public compiler's device file (its pin
// map): RE3/MCLR/VPP on pin 36, VDD on pins 10, 19, 38 and 57 (AVDD on 26),
// ICSPCLK and ICSPDAT on 23 and 24.
inline constexpr Package kTqfp64Icsp{"36",  "10, 19, 38 and 57", nullptr,      "23", "24",
                                     "PGM", "RB6/ICSPCLK",       "RB7/ICSPDAT"};
// The enhanced mid-range: no PGM pin; ICSPCLK and ICSPDAT on RA1 and RA0 of
// the 8-, 14- and 20-pin parts (RC1 and RC0 on the PIC16F145X, whose RA0 and
// RA1 are the USB lines), on RB6 and RB7 of the others. From the data
// sheets' pin diagrams as recalled (DIP, SOIC and SSOP numbering; QFN
// differs), the supply and MCLR pins of the 8-, 14-, 18- and 20-pin parts
// checked against a public tool's socket files; the 64-pin TQFP's numbers are
// recalled with less certainty. The 8-, 14- and 20-pin parts and the 28- and
// 40-pin ones are pinned as the classic parts above (kDip8Ra, kDip14, kDip20,
// kDip28IcspNoPgm, kDip40IcspNoPgm).
inline constexpr Package kEnhanced14Usb{"4",  "1",   nullptr,       "9",
                                        "10", "PGM", "RC1/ICSPCLK", "RC0/ICSPDAT"};
inline constexpr Package kEnhanced18{"4",  "14",  nullptr,       "12",
                                     "13", "PGM", "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kEnhanced20Usb{"4",  "1",   nullptr,       "15",
                                        "16", "PGM", "RC1/ICSPCLK", "RC0/ICSPDAT"};
inline constexpr Package kEnhanced64{"7",   "10, 26, 38 and 57", nullptr,      "42", "37",
                                     "PGM", "RB6/ICSPCLK",       "RB7/ICSPDAT"};

} // namespace korvex::packages
