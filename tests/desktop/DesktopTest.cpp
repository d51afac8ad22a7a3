// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real X server with a window manager, where stacking, focus and
// the platform's own key bindings come into play as they do on a user's desktop.
#include "Application.h"
#include "NoWaits.h"
#include "Options.h"
#include "PortLines.h"
#include "RecordingDialogs.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "Ukorvex.h"
#include "help.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QToolButton>
#include <QWindow>

using namespace korvex;
using namespace korvex::ui;

class DesktopTest : public QObject {
    Q_OBJECT

private:
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter{chip};
    NoWaits waits;
    ScopedPort installed{&adapter, &waits};
    testing::RecordingDialogs dialogs;

    static QString Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.start(program, arguments);
        process.waitForFinished(5000);
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    }

    // The window ids of the managed windows, from the bottom of the stack up.
    static QList<WId> Stacking() {
        const QString text =
            Run(QStringLiteral("xprop"),
                {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING")});
        QList<WId> ids;
        const qsizetype hash = text.indexOf(QLatin1Char('#'));
        for (const QString& id : text.mid(hash + 1).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            ids.push_back(id.trimmed().toULongLong(nullptr, 16));
        }
        return ids;
    }

    static void ClickAt(QPoint global) {
        Run(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
             QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
             QStringLiteral("1")});
        QTest::qWait(400);
    }

    // Pixels of the dialog's client area as the screen shows it that differ from
    // the dialog as it draws itself, as a share of them all.
    static double HiddenShare(QWidget* dialog) {
        const QImage own = dialog->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
        const QImage shown =
            QGuiApplication::primaryScreen()
                ->grabWindow(0, origin.x(), origin.y(), dialog->width(), dialog->height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        if (shown.size() != own.size()) {
            return 1.0;
        }
        qint64 differing = 0;
        for (int y = 0; y < own.height(); ++y) {
            for (int x = 0; x < own.width(); ++x) {
                differing += own.pixel(x, y) != shown.pixel(x, y);
            }
        }
        return static_cast<double>(differing) / (own.width() * own.height());
    }

    void ExpectAboveTheMainWindowAfterAClickOnIt(QWidget* dialog) {
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::qWait(300);
        QVERIFY(!Form1->isEnabled());
        // A place of the main window that the dialog does not cover.
        const QPoint target = Form1->Label2->mapToGlobal(Form1->Label2->rect().center());
        QVERIFY(!dialog->frameGeometry().contains(target));
        ClickAt(target);
        const QList<WId> stack = Stacking();
        QVERIFY(stack.indexOf(dialog->winId()) > stack.indexOf(Form1->winId()));
        QVERIFY2(HiddenShare(dialog) < 0.02, "the dialog is covered");
    }

private slots:
    void init() {
        dialogs = testing::RecordingDialogs();
        CreateForms(dialogs);
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void cleanup() { DestroyForms(); }

    void optionsStaysAboveTheMainWindowWhenItIsClicked() {
        Form1->Options1Click();
        ExpectAboveTheMainWindowAfterAClickOnIt(Form2);
        Form2->BitBtn1->click();
    }

    void aboutStaysAboveTheMainWindowWhenItIsClicked() {
        Form1->Ab1Click();
        ExpectAboveTheMainWindowAfterAClickOnIt(Form3);
        Form3->BitBtn1->click();
    }

    // X11's key bindings give a line edit Ctrl+E ("end of line"): the menu's
    // shortcuts must still reach the menu.
    void menuShortcutsWorkWhereverTheFocusIs() {
        dialogs.nextFile = QStringLiteral(KORVEX_FIXTURES_DIR "/blink-inhx32.hex");
        Form1->Open1Click();
        QWidget* places[] = {Form1->Edit1, Form1->StatusBar1, Form1->SpeedButton3};
        const std::pair<QAction*, QKeySequence> shortcuts[] = {
            {Form1->Open1, QKeySequence(Qt::CTRL | Qt::Key_O)},
            {Form1->Program1, QKeySequence(Qt::CTRL | Qt::Key_P)},
            {Form1->Erase1, QKeySequence(Qt::CTRL | Qt::Key_E)},
            {Form1->Reset1, QKeySequence(Qt::CTRL | Qt::Key_S)}};
        for (QWidget* place : places) {
            place->setFocus(Qt::MouseFocusReason);
            QCOMPARE(QApplication::focusWidget(), place);
            for (const auto& [action, keys] : shortcuts) {
                QSignalSpy triggered(action, &QAction::triggered);
                QTest::keySequence(Form1->windowHandle(), keys);
                QVERIFY2(triggered.count() == 1,
                         qPrintable(action->objectName() + QStringLiteral(" from ") +
                                    place->objectName()));
            }
        }
    }
};

QTEST_MAIN(DesktopTest)
#include "DesktopTest.moc"
