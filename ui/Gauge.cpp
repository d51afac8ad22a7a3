#include "Gauge.h"

#include <QPainter>
#include <algorithm>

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
    const QRect inner = rect().adjusted(1, 1, -1, -1);
    painter.fillRect(rect(), Qt::black);
    painter.fillRect(inner, Qt::white);
    const int barWidth = inner.width() * progress_ / 100;
    const QRect bar(inner.left(), inner.top(), barWidth, inner.height());
    painter.fillRect(bar, Qt::blue);

    // The text in the inverse of what lies under it: blue on white, white on blue.
    painter.setFont(font());
    painter.setClipRect(inner);
    painter.setPen(Qt::blue);
    painter.drawText(inner, Qt::AlignCenter, Text());
    painter.setClipRect(bar);
    painter.setPen(Qt::white);
    painter.drawText(inner, Qt::AlignCenter, Text());
}

} // namespace korvex::ui
