// SPDX-License-Identifier: GPL-3.0-or-later
// The real windows, driven by object name, actions and keys on the offscreen
// platform, with the simulated chip behind a recorder.
#include "PortLines.h"
#include "Application.h"
#include "FakeLinuxSystem.h"
#include "Gauge.h"
#include "Layout.h"
#include "LinuxParallelPorts.h"
#include "MemoryDump.h"
#include "Options.h"
#include "RecordingDialogs.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TempDir.h"
#include "Ukorvex.h"
#include "WireRecorder.h"
#include "help.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWheelEvent>
#include <QWindow>
#include <memory>

using namespace korvex;
using namespace korvex::ui;

using korvex::testing::RecordingDialogs;

class MainWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<sim::SimulatedChip> chip;
    std::unique_ptr<sim::SimulatedAdapter> adapter;
    TraceLines trace;
    std::unique_ptr<WireRecorder> recorder;
    std::unique_ptr<ScopedPort> installed;
    RecordingDialogs dialogs;
    testing::TempDir dir;

    template <typename T> T* Find(QWidget* window, const char* name) {
        T* widget = window->findChild<T*>(QString::fromLatin1(name));
        if (widget == nullptr) {
            qFatal("no %s", name);
        }
        return widget;
    }
    QString Panel(int index) {
        return Find<QLabel>(Form1, index == 0 ? "StatusPanel0" : "StatusPanel1")->text();
    }
    void ActivateMain() {
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }
    std::vector<std::string> Tail(std::size_t n) {
        return {trace.lines.end() - static_cast<std::ptrdiff_t>(n), trace.lines.end()};
    }

    // The box as it stands on the screen, for `caption` and `text`.
    struct BoxShape {
        QSize box;
        QSize text;
        QPoint centre;
    };
    BoxShape MessageBoxShape(const QString& caption, const QString& text) {
        BoxShape shape;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            shape.box = box->frameGeometry().size();
            shape.text = box->findChild<QLabel*>(QStringLiteral("MessageText"))->size();
            shape.centre = box->frameGeometry().center();
            QTest::keyClick(box, Qt::Key_Return);
        });
        ShowMessageBox(Form1, caption, text);
        return shape;
    }

private slots:
    void init() {
        chip = std::make_unique<sim::SimulatedChip>();
        adapter = std::make_unique<sim::SimulatedAdapter>(*chip);
        trace.lines.clear();
        recorder = std::make_unique<WireRecorder>(adapter.get(), trace.Sink());
        installed = std::make_unique<ScopedPort>(recorder.get(), recorder.get());
        dialogs = RecordingDialogs();
        CreateForms(dialogs);
    }

    void cleanup() {
        DestroyForms();
        installed.reset();
    }

    void startUpState() {
        QCOMPARE(trace.lines, (std::vector<std::string>{"out 37A 01"}));
        QCOMPARE(Panel(0), QStringLiteral("Current LPT Port :1  (378H)"));
        QCOMPARE(Panel(1), QStringLiteral("Delay : 1"));
        QCOMPARE(Find<QLineEdit>(Form1, "Edit1")->text(), QString());
        QCOMPARE(Find<Gauge>(Form1, "Gau1")->Text(), QStringLiteral("0%"));
        QVERIFY(!Find<QToolButton>(Form1, "SpeedButton2")->isEnabled());
        QVERIFY(!Find<QAction>(Form1, "Program1")->isEnabled());
        QVERIFY(Find<QAction>(Form1, "Erase1")->isEnabled());
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvex"));
        QVERIFY(!Form2->isVisible());
        QVERIFY(!Form3->isVisible());
        QCOMPARE(Form1->State().Delay, 1);
        QCOMPARE(Form1->State().PortBase, uint16_t{0x378});
    }

    void controlsHaveTheirNamesTextsAndHints() {
        const std::pair<const char*, const char*> hints[] = {
            {"SpeedButton1", "Open file"},     {"SpeedButton2", "Erase + Program + Verify"},
            {"SpeedButton3", "Erase only"},    {"SpeedButton5", "Reset CPU"},
            {"SpeedButton6", "About product"}, {"SpeedButton4", "Exit"}};
        for (const auto& [name, hint] : hints) {
            QCOMPARE(Find<QToolButton>(Form1, name)->toolTip(), QString::fromLatin1(hint));
        }
        QCOMPARE(Find<QLabel>(Form1, "Label4")->text(),
                 QStringLiteral("PIC16F877 In-Circuit Serial Programming"));
        QCOMPARE(Find<QLabel>(Form1, "Label2")->text(), QStringLiteral("Program data"));
        QCOMPARE(Find<QLabel>(Form1, "Label3")->text(), QStringLiteral("Words"));
        QCOMPARE(Find<QLabel>(Form1, "Label1")->text(), QStringLiteral("Programming"));
        QVERIFY(Find<QLineEdit>(Form1, "Edit1")->isReadOnly());
        QCOMPARE(Find<QAction>(Form1, "Open1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        QCOMPARE(Find<QAction>(Form1, "Program1")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+P")));
        QCOMPARE(Find<QAction>(Form1, "Erase1")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+E")));
        QCOMPARE(Find<QAction>(Form1, "Reset1")->shortcut(),
                 QKeySequence(QStringLiteral("Ctrl+S")));
        QCOMPARE(Find<QAction>(Form1, "Reset1")->text(), QStringLiteral("Re&set"));
        QCOMPARE(Find<QLabel>(Form1, "StatusPanel0")->width(), Scaled(200));
        QCOMPARE(Form1->minimumSize(), Form1->maximumSize()); // fixed size
        QCOMPARE(Find<QLabel>(Form2, "Label1")->text(), QStringLiteral("Max   100"));
        QCOMPARE(Find<QLabel>(Form3, "Label1")->text(),
                 QStringLiteral("Korvex  for   Windows  V1.1"));
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Options"));
        QCOMPARE(Form3->windowTitle(), QStringLiteral("About Korvex"));
    }

    void openEnablesProgramForGood() {
        const QString path =
            QString::fromStdString(dir.Write("two.hex", ":040000000A300B3087\r\n:00000001FF\r\n"));
        dialogs.nextFile = path;
        ActivateMain();
        QTest::keyClick(Form1, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(Find<QLineEdit>(Form1, "Edit1")->text(), QStringLiteral("  2"));
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvex - ") + path);
        QVERIFY(Find<QToolButton>(Form1, "SpeedButton2")->isEnabled());
        QVERIFY(Find<QAction>(Form1, "Program1")->isEnabled());

        // A failing Open leaves everything, the Program controls included.
        dialogs.nextFile = path + QStringLiteral(".missing");
        Find<QToolButton>(Form1, "SpeedButton1")->click();
        QCOMPARE(dialogs.errors, QStringList{QStringLiteral("File not found.")});
        QCOMPARE(dialogs.previousOffered.back(), path); // the dialog starts from the last name
        QCOMPARE(Form1->windowTitle(), QStringLiteral("Korvex - ") + path);
        QVERIFY(Find<QToolButton>(Form1, "SpeedButton2")->isEnabled());
        QCOMPARE(Find<QLineEdit>(Form1, "Edit1")->text(), QStringLiteral("  2"));
    }

    void programRunsOnTheSimulatedChip() {
        dialogs.nextFile =
            QString::fromStdString(dir.Write("two.hex", ":040000000A300B3087\r\n:00000001FF\r\n"));
        Form1->Open1Click();
        ActivateMain();
        QTest::keyClick(Form1, Qt::Key_P, Qt::ControlModifier);
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 2 words complete")});
        QCOMPARE(Tail(3), (std::vector<std::string>{"out 378 00", "out 37A 00", "out 378 02"}));
        QCOMPARE(sim::MemoryDump(*chip),
                 (std::vector<std::string>{"pm 0000 300A", "pm 0001 300B"}));
        QCOMPARE(Find<Gauge>(Form1, "Gau1")->Text(), QStringLiteral("100%"));
        // The tool button runs the same handler.
        dialogs.messages.clear();
        Find<QToolButton>(Form1, "SpeedButton2")->click();
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 2 words complete")});
    }

    void optionsChangeThePortAndDelay() {
        ActivateMain();
        Find<QAction>(Form1, "Options1")->trigger();
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        Find<QRadioButton>(Form2, "RadioButton2")->click();
        auto* spin = Find<QSpinBox>(Form2, "SpinEdit1");
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(spin, Qt::Key_Up);
        }
        QCOMPARE(spin->value(), 5);
        Find<QPushButton>(Form2, "BitBtn1")->click();
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Panel(0), QStringLiteral("Current LPT Port :2  (278H)"));
        QCOMPARE(Panel(1), QStringLiteral("Delay : 5"));
        trace.lines.clear();
        Find<QToolButton>(Form1, "SpeedButton5")->click();
        QCOMPARE(trace.lines, (std::vector<std::string>{"out 278 00", "out 27A 00", "out 278 02"}));
    }

    void spinBoxKeepsItsBoundsAndCannotBeTyped() {
        Form1->Options1Click();
        auto* spin = Find<QSpinBox>(Form2, "SpinEdit1");
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 100);
        QTest::keyClicks(spin, QStringLiteral("7"));
        QCOMPARE(spin->value(), 1);
        QTest::keyClick(spin, Qt::Key_Down);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->value(), 0);
        spin->setValue(100);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 100);
        // Enter in the spin box does not press OK.
        QTest::keyClick(spin, Qt::Key_Return);
        QVERIFY(Form2->isVisible());
    }

    void optionsEnterPressesOkAndEscDoesNothing() {
        Form1->Options1Click();
        Find<QPushButton>(Form2, "BitBtn1")->setFocus();
        QTest::keyClick(Form2, Qt::Key_Escape);
        QVERIFY(Form2->isVisible());
        QVERIFY(!Form1->isEnabled());
        QTest::keyClick(Form2, Qt::Key_Return);
        QVERIFY(!Form2->isVisible());
        QVERIFY(Form1->isEnabled());
    }

    void dialogsClosedByTheTitleBarGiveTheWindowBack() {
        Form1->Options1Click();
        QVERIFY(Form2->close());
        QVERIFY(Form1->isEnabled());
        QCOMPARE(Panel(0), QStringLiteral("Current LPT Port :1  (378H)")); // not applied
        Form1->Ab1Click();
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isEnabled());
        QVERIFY(Form3->close());
        QVERIFY(Form1->isEnabled());
    }

    void aboutShowsAndOkHides() {
        Find<QToolButton>(Form1, "SpeedButton6")->click();
        QVERIFY(Form3->isVisible());
        QVERIFY(!Form1->isEnabled());
        Find<QPushButton>(Form3, "BitBtn1")->click();
        QVERIFY(!Form3->isVisible());
        QVERIFY(Form1->isEnabled());
    }

    void doubleClickOnTheTitle() {
        QTest::mouseDClick(Find<QLabel>(Form1, "Label4"), Qt::LeftButton);
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Programmer  : TOLMARK")});
    }

    void eraseRunsWithoutAFile() {
        chip->SetWord(0x0010, 0x0000);
        trace.lines.clear();
        Find<QAction>(Form1, "Erase1")->trigger();
        QVERIFY(sim::MemoryDump(*chip).empty());
        QCOMPARE(trace.lines.back(), std::string("out 37A 00"));
    }

    void closingWritesTheShutDownValues() {
        Form1->State().PortBase = 0x278;
        trace.lines.clear();
        Find<QAction>(Form1, "Exit1")->trigger();
        QVERIFY(!Form1->isVisible());
        QCOMPARE(trace.lines, (std::vector<std::string>{"out 27A 00", "out 278 03"}));
    }

    void closedWhileAMessageBoxIsOpenKeepsTheShutDownState() {
        dialogs.nextFile =
            QString::fromStdString(dir.Write("two.hex", ":040000000A300B3087\r\n:00000001FF\r\n"));
        Form1->Open1Click();
        dialogs.whileOpen = [] { Form1->close(); };
        Form1->SpeedButton1Click(); // the completion message is open when the window closes
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 2 words complete")});
        QCOMPARE(Tail(2), (std::vector<std::string>{"out 37A 00", "out 378 03"}));
        QVERIFY(!Form1->isVisible());
        dialogs.whileOpen = nullptr;
        Form1->Label4DblClick(); // nothing more is shown once the window has closed
        QCOMPARE(dialogs.messages.size(), 1);
    }

    void refusedPortAtStartUp() {
        DestroyForms();
        testing::FakeLinuxSystem system;
        system.openError = EACCES;
        platform::LinuxParallelPorts ports(system, "/fake/proc", "/dev/parport", "/fake/io");
        ScopedPort refused(&ports, nullptr);
        CreateForms(dialogs); // the start-up write is skipped without a word
        QVERIFY(dialogs.messages.isEmpty());
        Find<QAction>(Form1, "Erase1")->trigger();
        Find<QAction>(Form1, "Reset1")->trigger();
        QCOMPARE(dialogs.messages.size(), 2);
        QVERIFY(dialogs.messages[0].startsWith(
            QStringLiteral("Cannot use the parallel port at 378H.")));
        QVERIFY(dialogs.messages[0].contains(QStringLiteral("lp group")));
        for (const std::string& call : system.calls) {
            QVERIFY(call.rfind("open", 0) == 0); // nothing reached a port
        }
        Find<QAction>(Form1, "Exit1")->trigger();
        QVERIFY(!Form1->isVisible());
        DestroyForms();
        CreateForms(dialogs); // for cleanup()
    }

    void optionsKeepsItsPlaceAndTabOrder() {
        Form1->Options1Click();
        Form2->move(Form2->pos() + QPoint(37, 21));
        const QPoint place = Form2->pos();
        Find<QPushButton>(Form2, "BitBtn1")->click();
        Form1->Options1Click();
        QCOMPARE(Form2->pos(), place);
        // Tab: OK, then the port buttons (one stop, at the checked one), then the spin box.
        Form2->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QWidget* ok = Find<QPushButton>(Form2, "BitBtn1");
        ok->setFocus();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), Find<QRadioButton>(Form2, "RadioButton1"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* spin = Find<QSpinBox>(Form2, "SpinEdit1");
        QVERIFY(QApplication::focusWidget() == spin ||
                spin->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), ok);
        QVERIFY(Find<QPushButton>(Form2, "BitBtn1")->isDefault());
        Find<QPushButton>(Form2, "BitBtn1")->click();
    }

    void systemMessageBoxHasOneOkThatEscPresses() {
        // The real box, looked at while it waits for the user.
        QtDialogs real;
        QString title;
        QString text;
        int buttons = 0;
        bool iconless = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            title = box->windowTitle();
            text = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
            const auto all = box->findChildren<QPushButton*>();
            buttons = static_cast<int>(all.size());
            iconless = box->findChildren<QLabel*>().size() == 1;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        real.Message(Form1,
                     QStringLiteral("Verify error ! at Address 0000H\n\rPlease change Delay"));
        QCOMPARE(title, ApplicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(text, QStringLiteral("Verify error ! at Address 0000H\nPlease change Delay"));
        QCOMPARE(buttons, 1);
        QVERIFY(iconless);

        bool pressed = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            QVERIFY(box != nullptr);
            QTest::keyClick(box, Qt::Key_Return);
            pressed = true;
        });
        real.Message(Form1, QStringLiteral("Programmer  : TOLMARK"));
        QVERIFY(pressed);
    }

    void messageBoxIsSizedByItsTextAndCaption() {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const int half = screen.width() / 2;
        const QFontMetrics metrics(QApplication::font());
        const int line = metrics.height();

        // A short text stays on one line, however narrow the box could be.
        const QString shortText = QStringLiteral("Down load data 10 words complete");
        const BoxShape short1 = MessageBoxShape(QStringLiteral("korvex"), shortText);
        QVERIFY(short1.text.width() >= metrics.horizontalAdvance(shortText));
        QVERIFY(short1.text.height() < 2 * line);
        // Centred before the window frame is known: off by at most half of it.
        QVERIFY(std::abs(short1.centre.x() - screen.center().x()) <= 4);

        // A long text wraps at half the screen's width.
        const QString longText =
            QStringLiteral("Cannot use the parallel port at 378H. ").repeated(12);
        const BoxShape long1 = MessageBoxShape(QStringLiteral("korvex"), longText);
        QCOMPARE(long1.text.width(), half);
        QVERIFY(long1.text.height() >= 3 * line);
        QVERIFY(long1.box.width() < screen.width());

        // A long caption widens the box so that it can be read whole.
        const QString caption = QStringLiteral("korvex-simulated-programmer-of-the-bench");
        const BoxShape captioned =
            MessageBoxShape(caption, QStringLiteral("Programmer  : TOLMARK"));
        QFont bold = QApplication::font();
        bold.setBold(true);
        QVERIFY(captioned.box.width() > QFontMetrics(bold).horizontalAdvance(caption));
        QVERIFY(captioned.text.height() < 2 * line);
    }

    void dialogsAreTransientForTheMainWindow() {
        Form1->show();
        Form1->Options1Click();
        QVERIFY(Form2->windowHandle() != nullptr);
        QCOMPARE(Form2->windowHandle()->transientParent(), Form1->windowHandle());
        Find<QPushButton>(Form2, "BitBtn1")->click();
        Form1->Ab1Click();
        QCOMPARE(Form3->windowHandle()->transientParent(), Form1->windowHandle());
        Find<QPushButton>(Form3, "BitBtn1")->click();
        // Still enabled while shown: they stand in for the disabled main window.
        Form1->SpeedButton6Click();
        QVERIFY(Form3->isEnabled());
        QVERIFY(!Form1->isEnabled());
        Find<QPushButton>(Form3, "BitBtn1")->click();
    }

    void spinBoxIgnoresTheMouseWheel() {
        Form1->Options1Click();
        auto* spin = Find<QSpinBox>(Form2, "SpinEdit1");
        spin->setFocus();
        const QPointF centre = QRectF(spin->rect()).center();
        for (int delta : {120, -120, -120}) {
            QWheelEvent wheel(centre, spin->mapToGlobal(centre), QPoint(), QPoint(0, delta),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(spin, &wheel);
        }
        QCOMPARE(spin->value(), 1);
        QTest::keyClick(spin, Qt::Key_Up); // the keys still step it
        QCOMPARE(spin->value(), 2);
        Find<QPushButton>(Form2, "BitBtn1")->click();
    }

    void gaugePaintsBarAndText() {
        Gauge gauge;
        gauge.resize(200, 30);
        const int checks[] = {0, 50, 100};
        for (int percent : checks) {
            gauge.SetProgress(percent);
            const QImage image = gauge.grab().toImage();
            QCOMPARE(gauge.Text(), QString::asprintf("%d%%", percent));
            QCOMPARE(image.pixelColor(0, 0), QColor(Qt::black)); // frame
            QCOMPARE(image.pixelColor(199, 29), QColor(Qt::black));
            const QColor left = image.pixelColor(3, 3);
            const QColor right = image.pixelColor(196, 26);
            QCOMPARE(left, percent > 0 ? QColor(Qt::blue) : QColor(Qt::white));
            QCOMPARE(right, percent == 100 ? QColor(Qt::blue) : QColor(Qt::white));
            if (percent == 50) {
                QCOMPARE(image.pixelColor(90, 3), QColor(Qt::blue));
                QCOMPARE(image.pixelColor(110, 3), QColor(Qt::white));
            }
            // The text is drawn inverted: white over the bar, blue over the background.
            const int barEnd = 1 + 198 * percent / 100;
            // Pixels unlike the plain colour under them are the text's.
            auto textPixels = [&image](int x0, int x1, const QColor& plain) {
                int n = 0;
                for (int x = x0; x < x1; ++x) {
                    for (int y = 2; y < 28; ++y) {
                        n += image.pixelColor(x, y) != plain ? 1 : 0;
                    }
                }
                return n;
            };
            if (percent > 0) {
                QVERIFY(textPixels(70, std::min(barEnd, 130), QColor(Qt::blue)) > 0);
            }
            if (percent < 100) {
                QVERIFY(textPixels(std::max(barEnd, 70), 130, QColor(Qt::white)) > 0);
            }
            QCOMPARE(textPixels(2, 60, percent > 0 ? QColor(Qt::blue) : QColor(Qt::white)), 0);
        }
        gauge.SetProgress(150);
        QCOMPARE(gauge.Progress(), 100);
        gauge.SetProgress(-3);
        QCOMPARE(gauge.Progress(), 0);
    }

    void applicationTitleFromTheExecutable() {
        QCOMPARE(ApplicationTitle(QStringLiteral("/usr/bin/korvex")), QStringLiteral("korvex"));
        QCOMPARE(ApplicationTitle(QStringLiteral("C:/Tools/KORVEX.EXE")), QStringLiteral("Korvex"));
        QCOMPARE(ApplicationTitle(QStringLiteral("/opt/Korvex-Sim.v2.bin")),
                 QStringLiteral("Korvex-sim"));
    }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
