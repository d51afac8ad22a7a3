// SPDX-License-Identifier: GPL-3.0-or-later
#include "Layout.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <cmath>

namespace korvex::ui {

namespace {
double Factor() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen != nullptr ? screen->logicalDotsPerInchY() : 96.0;
    return dpi / 120.0;
}
} // namespace

int Scaled(int pixels) {
    return static_cast<int>(std::lround(pixels * Factor()));
}

QRect ScaledRect(int x, int y, int width, int height) {
    return {Scaled(x), Scaled(y), Scaled(width), Scaled(height)};
}

void Place(QWidget* widget, int x, int y, int width, int height) {
    widget->setGeometry(ScaledRect(x, y, width, height));
}

QFont DesignFont(int pixelHeight, bool bold) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, Scaled(pixelHeight)));
    font.setBold(bold);
    return font;
}

void FixClientSize(QWidget* window, int width, int height) {
    window->setFixedSize(Scaled(width), Scaled(height));
}

void CentreOnScreen(QWidget* window) {
    const QScreen* screen =
        window->screen() != nullptr ? window->screen() : QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return;
    }
    QRect frame = window->frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window->move(frame.topLeft());
}

void FitTextToWidth(QLabel* label) {
    QFont font = label->font();
    while (font.pixelSize() > 6 &&
           QFontMetrics(font).horizontalAdvance(label->text()) > label->width()) {
        font.setPixelSize(font.pixelSize() - 1);
    }
    label->setFont(font);
}

void GrowToFit(QWidget* widget) {
    widget->resize(widget->size().expandedTo(widget->sizeHint()));
}

void GrowToHold(QWidget* container, int margin) {
    QSize size = container->size();
    for (const QWidget* child : container->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow()) {
            continue;
        }
        size = size.expandedTo(QSize(child->geometry().right() + 1 + Scaled(margin),
                                     child->geometry().bottom() + 1 + Scaled(margin)));
    }
    if (container->isWindow()) {
        container->setFixedSize(size);
    } else {
        container->resize(size);
    }
}

QPixmap DesignPicture() {
    const QPixmap picture(QStringLiteral(":/korvex/picture.xpm"));
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen != nullptr ? screen->devicePixelRatio() : 1.0;
    // Sized in device pixels: where the layout's size comes out at the picture's
    // own size (120 dpi, or 96 dpi at a ratio of 1.25), the bitmap is shown as it
    // is; elsewhere it is scaled once, pixel for pixel, never down and up again.
    const QSize device(static_cast<int>(std::lround(Scaled(picture.width()) * ratio)),
                       static_cast<int>(std::lround(Scaled(picture.height()) * ratio)));
    QPixmap shown = device == picture.size()
                        ? picture
                        : picture.scaled(device, Qt::KeepAspectRatio, Qt::FastTransformation);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

} // namespace korvex::ui
