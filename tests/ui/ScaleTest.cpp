// SPDX-License-Identifier: GPL-3.0-or-later
// The main window at a device pixel ratio of 1.25, as a 120 dpi screen gives
// with Qt's scaling: the picture is drawn pixel for pixel, and the gauge's frame
// is one pixel wide on every side.
#include "Application.h"
#include "Gauge.h"
#include "RecordingDialogs.h"
#include "Ukorvex.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>

using namespace korvex::ui;

class ScaleTest : public QObject {
    Q_OBJECT

private:
    korvex::testing::RecordingDialogs dialogs;

    // The part of the window a widget covers, as the window draws it.
    static QImage Drawn(QWidget* widget) {
        const QRect place(widget->mapTo(Form1, QPoint(0, 0)), widget->size());
        return Form1->grab(place).toImage().convertToFormat(QImage::Format_RGB32);
    }

private slots:
    void init() { CreateForms(dialogs); }
    void cleanup() { DestroyForms(); }

    void runsAtTheRatio() { QCOMPARE(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.25); }

    void pictureIsDrawnPixelForPixel() {
        const QImage original =
            QImage(QStringLiteral(":/korvex/picture.xpm")).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = Drawn(Form1->Image1);
        QVERIFY(drawn.width() >= original.width() && drawn.height() >= original.height());
        int differing = 0;
        for (int y = 0; y < original.height(); ++y) {
            for (int x = 0; x < original.width(); ++x) {
                differing += drawn.pixel(x, y) != original.pixel(x, y);
            }
        }
        QCOMPARE(differing, 0);
    }

    void gaugeFrameIsOnePixelOnEverySide() {
        for (int percent : {0, 50}) {
            Form1->Gau1->SetProgress(percent);
            const QImage gauge = Drawn(Form1->Gau1);
            const int w = gauge.width();
            const int h = gauge.height();
            const QRgb black = qRgb(0, 0, 0);
            // Along each edge: the outermost line black, the next one not.
            for (int y = 2; y < h - 2; ++y) {
                QCOMPARE(gauge.pixel(0, y), black);
                QVERIFY(gauge.pixel(1, y) != black);
                QCOMPARE(gauge.pixel(w - 1, y), black);
                QVERIFY(gauge.pixel(w - 2, y) != black);
            }
            for (int x = 2; x < w / 4; ++x) { // left of the text
                QCOMPARE(gauge.pixel(x, 0), black);
                QVERIFY(gauge.pixel(x, 1) != black);
                QCOMPARE(gauge.pixel(x, h - 1), black);
                QVERIFY(gauge.pixel(x, h - 2) != black);
            }
        }
    }
};

QTEST_MAIN(ScaleTest)
#include "ScaleTest.moc"
