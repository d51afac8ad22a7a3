// SPDX-License-Identifier: GPL-3.0-or-later
#include "Gauge.h"

#include "PaletteColours.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace korvex::ui {

Gauge::Gauge(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Gauge::SetProgress(int percent) {
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == progress_) {
        return;
    }
    progress_ = clamped;
    repaint();
}

QString Gauge::Text() const {
    return QString::asprintf("%d%%", progress_);
}

void Gauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Painted in device pixels, so that the frame is one pixel wide on every side
    // whatever the screen's scale.
    const qreal ratio = devicePixelRatioF();
    painter.scale(1 / ratio, 1 / ratio);
    const QRect outer(0, 0, static_cast<int>(std::lround(width() * ratio)),
                      static_cast<int>(std::lround(height() * ratio)));
    const QRect inner = outer.adjusted(1, 1, -1, -1);
    // The design's black, white and blue on a light background; on a dark one
    // the palette's: a light frame, the field dark, the bar its highlight.
    const QPalette& colours = palette();
    const bool dark = IsDark(colours);
    const QColor frame = dark ? colours.color(QPalette::WindowText) : QColor(Qt::black);
    const QColor field = dark ? colours.color(QPalette::Base) : QColor(Qt::white);
    const QColor filled = dark ? colours.color(QPalette::Highlight) : QColor(Qt::blue);
    const QColor overField = dark ? TitleBlue(colours) : QColor(Qt::blue);
    const QColor overBar = dark ? colours.color(QPalette::HighlightedText) : QColor(Qt::white);
    painter.fillRect(outer, frame);
    painter.fillRect(inner, field);
    const int barWidth = inner.width() * progress_ / 100;
    const QRect bar(inner.left(), inner.top(), barWidth, inner.height());
    painter.fillRect(bar, filled);

    // The text in the inverse of what lies under it: blue on white, white on blue.
    QFont scaled = font();
    if (scaled.pixelSize() > 0) {
        scaled.setPixelSize(static_cast<int>(std::lround(scaled.pixelSize() * ratio)));
    } else {
        scaled.setPointSizeF(scaled.pointSizeF() * ratio);
    }
    painter.setFont(scaled);
    painter.setClipRect(inner);
    painter.setPen(overField);
    painter.drawText(inner, Qt::AlignCenter, Text());
    painter.setClipRect(bar);
    painter.setPen(overBar);
    painter.drawText(inner, Qt::AlignCenter, Text());
}

} // namespace korvex::ui
