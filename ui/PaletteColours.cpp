// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteColours.h"

#include <QEvent>
#include <QWidget>

namespace korvex::ui {

namespace {

// Reapplies the colour when the palette the widget inherits changes.
class PaletteFollower : public QObject {
public:
    PaletteFollower(QWidget* widget, QColor (*colour)(const QPalette&))
        : QObject(widget), widget_(widget), colour_(colour) {
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
            Apply();
        }
        return false;
    }

private:
    void Apply() {
        QPalette palette = widget_->palette();
        const QColor wanted = colour_(palette);
        if (palette.color(QPalette::WindowText) == wanted &&
            palette.color(QPalette::Text) == wanted) {
            return; // already so: setting it again would come back here
        }
        palette.setColor(QPalette::WindowText, wanted);
        palette.setColor(QPalette::Text, wanted);
        widget_->setPalette(palette);
    }

    QWidget* widget_;
    QColor (*colour_)(const QPalette&);
};

} // namespace

bool IsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor TitleBlue(const QPalette& palette) {
    // A light blue keeps a contrast of more than 4.5:1 on the usual dark greys.
    return IsDark(palette) ? QColor(0x8A, 0xB4, 0xFF) : QColor(Qt::blue);
}

QColor PassGreen(const QPalette& palette) {
    return IsDark(palette) ? QColor(0x6D, 0xD5, 0x7E) : QColor(0x00, 0x80, 0x00);
}

QColor FailRed(const QPalette& palette) {
    return IsDark(palette) ? QColor(0xFF, 0x7B, 0x72) : QColor(0xC0, 0x00, 0x00);
}

void FollowPalette(QWidget* widget, QColor (*colour)(const QPalette&)) {
    widget->installEventFilter(new PaletteFollower(widget, colour));
}

} // namespace korvex::ui
