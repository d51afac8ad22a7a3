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

} // namespace korvex::families
