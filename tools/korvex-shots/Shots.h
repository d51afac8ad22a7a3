// SPDX-License-Identifier: GPL-3.0-or-later
// What korvex-shots draws from: the demonstration file, the dark palette, and
// the whole screen as korvex-sim leaves it.
#pragma once

#include <QPalette>
#include <QString>
#include <string>

// 3072 words of instructions, the ID locations, the configuration word and a
// text in the data EEPROM.
std::string DemoImage();
// Fusion's colours on a dark background, as a dark desktop theme gives them.
QPalette DarkPalette();
// korvex-sim's two windows as it places them on the screen (under a window
// manager), halfway through programming the demonstration file, grabbed whole
// into `file`; in the dark palette when `dark`.
bool ShootDesktop(const QString& file, bool dark);
