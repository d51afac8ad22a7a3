// SPDX-License-Identifier: GPL-3.0-or-later
#include "PaletteColours.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>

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

// Sets the button's glyph again when the palette it inherits changes.
class GlyphFollower : public QObject {
public:
    GlyphFollower(QAbstractButton* button, QString resource)
        : QObject(button), button_(button), resource_(std::move(resource)) {
        Apply();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == button_ &&
            (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)) {
            Apply();
        }
        return false;
    }

private:
    void Apply() { button_->setIcon(GlyphIcon(resource_, button_->palette())); }

    QAbstractButton* button_;
    QString resource_;
};

// The lightness a colour needs to stand out on a background as dark as `back`.
QColor Lightened(const QColor& colour, const QColor& back) {
    QColor c = colour.toHsl();
    const int least = std::min(255, back.lightness() + 110);
    if (c.lightness() < least) {
        c.setHsl(c.hslHue(), c.hslSaturation(), least, c.alpha());
    }
    return c.toRgb();
}

} // namespace

QIcon GlyphIcon(const QString& resource, const QPalette& palette) {
    if (!IsDark(palette)) {
        return QIcon(resource); // the design's glyph, as it is
    }
    const QImage original = QImage(resource).convertToFormat(QImage::Format_ARGB32);
    QImage normal = original;
    QImage disabled = original;
    const QColor back = palette.color(QPalette::Window);
    const QColor text = palette.color(QPalette::WindowText);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::WindowText);
    for (int y = 0; y < original.height(); ++y) {
        for (int x = 0; x < original.width(); ++x) {
            const QColor pixel = original.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                continue;
            }
            // The outline (black and near it) in the text's colour; the rest
            // lightened until it stands out.
            const QColor shown = pixel.lightness() < 40 ? text : Lightened(pixel, back);
            normal.setPixelColor(x, y, shown);
            disabled.setPixelColor(x, y, pixel.lightness() < 40 ? grey : grey.darker(130));
        }
    }
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(normal), QIcon::Normal);
    icon.addPixmap(QPixmap::fromImage(disabled), QIcon::Disabled);
    return icon;
}

void FollowPaletteGlyph(QAbstractButton* button, const QString& resource) {
    button->installEventFilter(new GlyphFollower(button, resource));
}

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
