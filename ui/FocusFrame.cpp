// SPDX-License-Identifier: GPL-3.0-or-later
#include "FocusFrame.h"

#include <QPainter>

namespace korvex::ui {

void PaintFocusFrame(QWidget* widget) {
    if (!widget->hasFocus()) {
        return;
    }
    QPainter painter(widget);
    painter.setPen(QPen(widget->palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(widget->rect()).adjusted(1, 1, -1, -1));
}

void FramedPushButton::paintEvent(QPaintEvent* event) {
    QPushButton::paintEvent(event);
    PaintFocusFrame(this);
}

void FramedToolButton::paintEvent(QPaintEvent* event) {
    QToolButton::paintEvent(event);
    PaintFocusFrame(this);
}

QPushButton* MakeFramedButton(const QString& text, QWidget* parent) {
    return new FramedPushButton(text, parent);
}

} // namespace korvex::ui
