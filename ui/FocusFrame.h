// SPDX-License-Identifier: GPL-3.0-or-later
// Buttons whose keyboard focus is plain to see: a frame two pixels wide in the
// palette's highlight colour, drawn over what the style draws (many styles
// draw a faint dotted line, or nothing at all on a flat tool button).
#pragma once

#include <QPushButton>
#include <QToolButton>

namespace korvex::ui {

class FramedPushButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

class FramedToolButton : public QToolButton {
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent* event) override;
};

QPushButton* MakeFramedButton(const QString& text, QWidget* parent);
// The frame, for a widget that has the focus.
void PaintFocusFrame(QWidget* widget);

} // namespace korvex::ui
