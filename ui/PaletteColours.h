// SPDX-License-Identifier: GPL-3.0-or-later
// Colours that must stay readable in any palette: the design's on a light
// background, a lighter equivalent on a dark one.
#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace korvex::ui {

// Whether text is drawn light on dark (the window's background is dark).
bool IsDark(const QPalette& palette);
// The title's and the web address's blue: Qt's pure blue on a light background.
QColor TitleBlue(const QPalette& palette);
// The marks of a check that passed and of one that failed.
QColor PassGreen(const QPalette& palette);
QColor FailRed(const QPalette& palette);

// Draws `widget`'s text in colour(palette), now and whenever its palette or
// style changes (a dark theme chosen while the window is open).
void FollowPalette(QWidget* widget, QColor (*colour)(const QPalette&));

} // namespace korvex::ui
