// SPDX-License-Identifier: GPL-3.0-or-later
// The windows are laid out for a screen of 120 pixels per inch; every position,
// size and font height goes through Scaled() to follow the screen's logical DPI.
#pragma once

#include <QFont>
#include <QRect>

class QLabel;
class QPixmap;
class QWidget;

namespace korvex::ui {

int Scaled(int pixels);
QRect ScaledRect(int x, int y, int width, int height);
void Place(QWidget* widget, int x, int y, int width, int height);
// "MS Sans Serif" at the given pixel height (the platform picks its nearest sans).
QFont DesignFont(int pixelHeight = 13, bool bold = false);
// Fixes a window's client area at the given (unscaled) size.
void FixClientSize(QWidget* window, int width, int height);
void CentreOnScreen(QWidget* window);
// The substitute font may run wider than the designed one: shrink the label's
// font until its text fits the width it was given.
void FitTextToWidth(QLabel* label);
// A control as large as its text needs in the style in use, never smaller than
// the size the layout gave it.
void GrowToFit(QWidget* widget);
// A container grown, where its children were, so that each keeps `margin`
// (unscaled) to its right and bottom edges; never shrunk. A window's fixed size
// follows.
void GrowToHold(QWidget* container, int margin);
// The picture at the layout's scale.
QPixmap DesignPicture();

} // namespace korvex::ui
