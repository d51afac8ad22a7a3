// SPDX-License-Identifier: GPL-3.0-or-later
#include "OkButton.h"

#include "FocusFrame.h"

#include <QPainter>
#include <QPixmap>

namespace korvex::ui {

namespace {
QIcon CheckMark() {
    QPixmap glyph(16, 16);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0, 128, 0), 2.5));
    painter.drawPolyline(QPolygonF({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 3.5)}));
    return QIcon(glyph);
}
} // namespace

QPushButton* MakeOkButton(QWidget* parent) {
    auto* button = new FramedPushButton(CheckMark(), QStringLiteral("OK"), parent);
    button->setObjectName(QStringLiteral("BitBtn1"));
    button->setDefault(true);
    button->setAutoDefault(true);
    return button;
}

} // namespace korvex::ui
