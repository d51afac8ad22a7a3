// SPDX-License-Identifier: GPL-3.0-or-later
// Colours that must stay readable in any palette: the design's on a light
// background, a lighter equivalent on a dark one.
#pragma once

#include <QColor>
#include <QPalette>

class QAbstractButton;
class QIcon;
class QString;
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

// A tool button's glyph (the image at `resource`) for `palette`: as drawn on a
// light background; on a dark one its black outline in the palette's text
// colour and its dark colours lightened, and the disabled glyph a plain grey
// that stays visible.
QIcon GlyphIcon(const QString& resource, const QPalette& palette);
// Sets `button`'s glyph, now and whenever its palette or style changes.
void FollowPaletteGlyph(QAbstractButton* button, const QString& resource);

} // namespace korvex::ui
