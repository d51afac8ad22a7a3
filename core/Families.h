// SPDX-License-Identifier: GPL-3.0-or-later
// The families Korvex programs, one description each in families/.
#pragma once

#include "Family.h"

namespace korvex::families {

extern const Family kPic16F87x;
extern const Family kPic16F87xa;
extern const Family kPic16F84a;
extern const Family kPic16F62xa;
extern const Family kPic16F8788;
extern const Family kPic16F81x;
extern const Family kPic16F88x;

// The rest of the classic mid-range, and its first flash parts.
extern const Family kPic12F629;
extern const Family kPic12F6xx;
extern const Family kPic12F6xxWakeUp;
extern const Family kPic12F61x;
extern const Family kPic16F785;
extern const Family kPic16F91x;
extern const Family kPic16F72x;
extern const Family kPic16F7x;
extern const Family kPic16F716;
extern const Family kPic16F84;
extern const Family kPic16F62x;
// The enhanced mid-range (PIC12F1xxx, PIC16F1xxx): one family per memory
// programming document, with what they share in families/Enhanced.h.
extern const Family kPic16F182x;
extern const Family kPic16F1847;
extern const Family kPic16F150x;
extern const Family kPic16F145x;
extern const Family kPic16F151x;
extern const Family kPic12F157x;
extern const Family kPic16F161x;
extern const Family kPic16F170x;
extern const Family kPic16F171x;
extern const Family kPic16F176x;
extern const Family kPic16F177x;
extern const Family kPic16F178x;
extern const Family kPic16F193x;

} // namespace korvex::families
