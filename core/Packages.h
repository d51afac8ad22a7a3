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

// The enhanced mid-range: no PGM pin; ICSPCLK and ICSPDAT on RA1 and RA0 of
// the 8-, 14- and 20-pin parts (RC1 and RC0 on the PIC16F145X, whose RA0 and
// RA1 are the USB lines), on RB6 and RB7 of the others. From the data
// sheets' pin diagrams as recalled (DIP, SOIC and SSOP numbering; QFN
// differs), the supply and MCLR pins of the 8-, 14-, 18- and 20-pin parts
// checked against a public tool's socket files; the 64-pin TQFP's numbers are
// recalled with less certainty.
inline constexpr Package kEnhanced8{"4", "1",   nullptr,       "6",
                                    "7", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
inline constexpr Package kEnhanced14{"4",  "1",   nullptr,       "12",
                                     "13", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
inline constexpr Package kEnhanced14Usb{"4",  "1",   nullptr,       "9",
                                        "10", "PGM", "RC1/ICSPCLK", "RC0/ICSPDAT"};
inline constexpr Package kEnhanced18{"4",  "14",  nullptr,       "12",
                                     "13", "PGM", "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kEnhanced20{"4",  "1",   nullptr,       "18",
                                     "19", "PGM", "RA1/ICSPCLK", "RA0/ICSPDAT"};
inline constexpr Package kEnhanced20Usb{"4",  "1",   nullptr,       "15",
                                        "16", "PGM", "RC1/ICSPCLK", "RC0/ICSPDAT"};
inline constexpr Package kEnhanced28{"1",  "20",  nullptr,       "27",
                                     "28", "PGM", "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kEnhanced40{"1",  "11 and 32", nullptr,       "39",
                                     "40", "PGM",       "RB6/ICSPCLK", "RB7/ICSPDAT"};
inline constexpr Package kEnhanced64{"7",   "10, 26, 38 and 57", nullptr,      "42", "37",
                                     "PGM", "RB6/ICSPCLK",       "RB7/ICSPDAT"};

} // namespace korvex::packages
