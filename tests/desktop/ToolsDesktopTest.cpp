// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-sim's windows on a real X server with openbox, driven by the keyboard
// and the mouse through xdotool as a user drives them: the Tools menu on a
// simulated chip that fails as a bench does, the real boxes and reports, the
// captions the window manager draws, the two windows on the screen, the focus.
#include "Application.h"
#include "ChipSheets.h"
#include "MemoryMapView.h"
#include "NoWaits.h"
#include "Options.h"
#include "PortLines.h"
#include "SimClock.h"
#include "SimMonitor.h"
#include "SimWindows.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "ToolReport.h"
#include "Ukorvex.h"
#include "UserDialogs.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <functional>

using namespace korvex;
using namespace korvex::ui;

namespace {

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

// Keys as the user types them, to the window that has the keyboard.
void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        QTest::qWait(150);
    }
}

void ClickAt(QPoint global) {
    Run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y()),
         QStringLiteral("sleep"), QStringLiteral("0.1"), QStringLiteral("click"),
         QStringLiteral("1")});
}

// Runs `look` on the first box or report that opens (within `ms`), then
// leaves `then` to the caller's keys; false when none opened.
class BoxWatch {
public:
    explicit BoxWatch(std::function<void(QWidget*)> look) : look_(std::move(look)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (box != nullptr && box->isVisible() && !seen_) {
                seen_ = true;
                QTest::qWait(300); // framed and drawn
                look_(box);
            }
        });
        timer_.start();
    }
    bool Seen() const { return seen_; }

private:
    std::function<void(QWidget*)> look_;
    QTimer timer_;
    bool seen_ = false;
};

// The real boxes; the open and save dialogs answer with the files given.
class Boxes : public QtDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget*, const QString&) override { return open; }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return save; }
    QString open;
    QString save;
};

QStringList LinesOf(QWidget* box) {
    auto* report = dynamic_cast<ToolReport*>(box);
    return report != nullptr ? report->Lines() : QStringList();
}

bool StartsAny(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            return true;
        }
    }
    return false;
}

// The rows of the title bar above `window`'s client area, as the screen shows them.
QImage TitleBar(QWidget* window) {
    const QRect frame = window->frameGeometry();
    const int height = window->geometry().top() - frame.top();
    return QGuiApplication::primaryScreen()
        ->grabWindow(0, frame.left(), frame.top(), frame.width(), height)
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

} // namespace

class ToolsDesktopTest : public QObject {
    Q_OBJECT

private:
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter{chip};
    NoWaits waits;
    sim::SimClock clock{&waits}; // virtual time: a slow chip, and no waiting
    ScopedPort installed{&adapter, &clock};
    Boxes boxes;
    QTemporaryDir dir;
    simapp::SimMonitor* monitor = nullptr;

    // The Tools item with `key` typed through the keyboard: Alt+T, then its letter.
    QStringList ToolsReport(const QString& key) {
        QStringList lines;
        BoxWatch watch([&lines](QWidget* box) {
            lines = LinesOf(box);
            Keys({QStringLiteral("Return")});
        });
        Keys({QStringLiteral("alt+t"), key});
        QTest::qWait(500);
        for (int i = 0; i < 100 && !watch.Seen(); ++i) {
            QTest::qWait(100);
        }
        QTest::qWait(300);
        return lines;
    }
    QAction* Fault(const char* name) {
        return monitor->ChipMenu->findChild<QAction*>(QString::fromLatin1(name));
    }

private slots:
    void init() {
        adapter.SetClock(&clock);
        chip.SetSheet(sim::DefaultSheet());
        boxes.open = QStringLiteral(KORVEX_FIXTURES_DIR "/blinka-inhx32.hex");
        boxes.save = dir.filePath(QStringLiteral("read.hex"));
        CreateForms(boxes);
        monitor = new simapp::SimMonitor(chip, adapter);
        simapp::ConnectMonitor(*Form1, *monitor);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        QTest::qWait(300);
        simapp::ArrangeWindows(*Form1, *monitor);
        monitor->setAttribute(Qt::WA_ShowWithoutActivating);
        monitor->show();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QTest::qWait(300);
        simapp::ArrangeWindows(*Form1, *monitor); // as korvex-sim does, with its own frame
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
    }

    void cleanup() {
        delete monitor;
        monitor = nullptr;
        DestroyForms();
    }

    void identifyNamesThePic16F877a() {
        chip.SetSheet(*sim::FindSheet("PIC16F877A"));
        const QStringList lines = ToolsReport(QStringLiteral("i"));
        QVERIFY2(StartsAny(lines, QStringLiteral("[ ok ] PIC16F877A revision 0")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void detectThenProgramAndVerifyAPic16F877a() {
        chip.SetSheet(*sim::FindSheet("PIC16F877A"));
        Keys({QStringLiteral("ctrl+o")});
        Keys({QStringLiteral("alt+t"), QStringLiteral("e"), QStringLiteral("d")});
        QCOMPARE(Form1->Choice(), DeviceChoice::Detect);
        QString message;
        {
            BoxWatch watch([&message](QWidget* box) {
                message = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                Keys({QStringLiteral("Return")});
            });
            Keys({QStringLiteral("ctrl+p")});
            for (int i = 0; i < 100 && !watch.Seen(); ++i) {
                QTest::qWait(100);
            }
        }
        QVERIFY2(message.startsWith(QStringLiteral("PIC16F877A: programmed ")),
                 qPrintable(message));
        const QStringList lines = ToolsReport(QStringLiteral("v"));
        QVERIFY2(StartsAny(lines, QStringLiteral("[ ok ] PIC16F877A: verified")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    void diagnoseNamesEachFaultOfTheChipMenu() {
        const struct {
            const char* action;
            const char* line;
        } cases[] = {
            {"absent", "[fail] Cable: nothing answers on the cable"},
            {"unpowered", "[fail] Cable: the data line stays low"},
            {"no-vpp", "[fail] Chip: the adapter is there"},
            {"device:1234", "[fail] Device: unknown device (device ID 1234H)"},
        };
        for (const auto& c : cases) {
            QAction* fault = Fault(c.action);
            QVERIFY(fault != nullptr);
            fault->trigger();
            const QStringList lines = ToolsReport(QStringLiteral("d"));
            QVERIFY2(StartsAny(lines, QString::fromLatin1(c.line)),
                     qPrintable(QString::fromLatin1(c.action) + QStringLiteral(": ") +
                                lines.join(QLatin1Char('\n'))));
            if (fault->isCheckable()) {
                fault->trigger(); // off again
            } else {
                Fault("device:09A0")->trigger();
            }
        }
    }

    void useDelayFromDiagnoseSetsOptions() {
        Fault("slow:5")->trigger();
        QStringList lines;
        BoxWatch watch([&lines](QWidget* box) {
            lines = LinesOf(box);
            auto* report = dynamic_cast<ToolReport*>(box);
            if (report != nullptr && report->Action != nullptr) {
                ClickAt(report->Action->mapToGlobal(report->Action->rect().center()));
            } else {
                Keys({QStringLiteral("Return")});
            }
        });
        Keys({QStringLiteral("alt+t"), QStringLiteral("d")});
        for (int i = 0; i < 100 && !watch.Seen(); ++i) {
            QTest::qWait(100);
        }
        QTest::qWait(500);
        QVERIFY2(
            StartsAny(lines, QStringLiteral(
                                 "[fail] Timing: the smallest reliable Delay is 5; use Delay 10")),
            qPrintable(lines.join(QLatin1Char('\n'))));
        QCOMPARE(Form2->SpinEdit1->value(), 10);
        Fault("slow:0")->trigger();
    }

    void readThenVerifyTheFileRead() {
        QVERIFY(!StartsAny(ToolsReport(QStringLiteral("r")), QStringLiteral("[fail]")));
        QVERIFY(QFile::exists(boxes.save));
        boxes.open = boxes.save;
        Keys({QStringLiteral("ctrl+o")});
        const QStringList lines = ToolsReport(QStringLiteral("v"));
        QVERIFY2(StartsAny(lines, QStringLiteral("[ ok ] PIC16F877: verified")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // The caption as openbox draws it on the box is the caption drawn on a box
    // wide enough for anything: nothing of it is cut.
    void messageBoxCaptionIsDrawnWhole() {
        const QString caption = ApplicationTitle(QStringLiteral("/usr/bin/korvex-sim"));
        QImage narrow;
        QImage wide;
        int narrowWidth = 0;
        for (const QString& text :
             {QStringLiteral("Check sum error !"), QStringLiteral("W").repeated(70)}) {
            QImage& strip = text.size() < 60 ? narrow : wide;
            BoxWatch watch([&](QWidget* box) {
                QTest::qWait(400);
                strip = TitleBar(box);
                if (&strip == &narrow) {
                    narrowWidth = box->frameGeometry().width();
                }
                Keys({QStringLiteral("Return")});
            });
            ShowMessageBox(Form1, caption, text);
        }
        QVERIFY(!narrow.isNull() && !wide.isNull());
        const int h = narrow.height();
        QVERIFY(h > 10);
        qInfo("caption %s: box %d px wide, title bar %d px high (scale %.2f)", qPrintable(caption),
              narrowWidth, h, QGuiApplication::primaryScreen()->devicePixelRatio());
        // The caption's columns: between the window manager's icon (at the left,
        // about as wide as the bar is high) and its three buttons (at the right),
        // those that differ from the plain bar (the column next to the icon).
        const auto span = [h](const QImage& bar) {
            const int from = h + 2;
            const int to = bar.width() - 3 * h - 2;
            int first = -1;
            int last = -1;
            for (int x = from + 1; x < to; ++x) {
                for (int y = 0; y < bar.height(); ++y) {
                    if (bar.pixel(x, y) != bar.pixel(from, y)) {
                        first = first < 0 ? x : first;
                        last = x;
                        break;
                    }
                }
            }
            return std::pair{first, last};
        };
        const auto [wideFirst, wideLast] = span(wide);
        const auto [narrowFirst, narrowLast] = span(narrow);
        QVERIFY(wideFirst > 0 && wideLast - wideFirst > 20);
        QVERIFY2(narrowFirst > 0, "no caption in the title bar");
        QCOMPARE(narrowLast - narrowFirst, wideLast - wideFirst);
        int differing = 0;
        for (int x = 0; x <= wideLast - wideFirst; ++x) {
            for (int y = 0; y < h; ++y) {
                differing += narrow.pixel(narrowFirst + x, y) != wide.pixel(wideFirst + x, y);
            }
        }
        QVERIFY2(differing == 0,
                 qPrintable(QStringLiteral("%1 pixels of the caption differ").arg(differing)));
    }

    // On every screen and scale: both frames whole and apart, no outer scroll
    // bar where the content fits, no line of the monitor clipped or moved
    // while a run changes its text, the map's frame drawn whole, and a banner
    // that names the faults given.
    void bothWindowsAreWholeOnTheScreen() {
        QTest::qWait(500);
        const QRect screen = Form1->screen()->availableGeometry();
        const QRect main = Form1->frameGeometry();
        const QRect beside = monitor->frameGeometry();
        qInfo("screen %dx%d (scale %.2f): main window %d,%d %dx%d, monitor %d,%d %dx%d",
              screen.width(), screen.height(), Form1->devicePixelRatioF(), main.x(), main.y(),
              main.width(), main.height(), beside.x(), beside.y(), beside.width(), beside.height());
        QVERIFY(screen.contains(main));
        QVERIFY(screen.contains(beside));
        QVERIFY(!main.intersects(beside));
        auto* scroll = monitor->findChild<QScrollArea*>(QStringLiteral("MonitorScroll"));
        QVERIFY(!scroll->horizontalScrollBar()->isVisible());
        QVERIFY(scroll->widget()->minimumSizeHint().width() <= scroll->viewport()->width());
        // A scroll bar only where the content is taller than the room.
        const bool fits = scroll->widget()->height() <= scroll->viewport()->height();
        QCOMPARE(scroll->verticalScrollBar()->isVisible(), !fits);
        if (screen.height() >= 768 && Form1->devicePixelRatioF() < 1.25) {
            QVERIFY2(fits, "the monitor does not fit a screen of 768 lines");
        }

        // A run's text never clips a line nor moves what is below it.
        const auto whole = [](QLabel* label) {
            return label->height() >= label->heightForWidth(label->width());
        };
        const int mapTop = monitor->ProgramMapScroll->mapTo(monitor, QPoint(0, 0)).y();
        QString clipped;
        bool moved = false;
        Form1->SetActivityListener([&] {
            monitor->Refresh();
            for (QLabel* label : {monitor->Lines, monitor->LogSummary, monitor->FaultBanner}) {
                if (label->isVisible() && !whole(label) && clipped.isEmpty()) {
                    clipped = QStringLiteral("%1: %2 px for %3: %4")
                                  .arg(label->objectName())
                                  .arg(label->height())
                                  .arg(label->heightForWidth(label->width()))
                                  .arg(label->text());
                }
            }
            moved = moved || monitor->ProgramMapScroll->mapTo(monitor, QPoint(0, 0)).y() != mapTop;
        });
        boxes.open = QStringLiteral(KORVEX_FIXTURES_DIR "/eeprom-inhx32.hex");
        Keys({QStringLiteral("ctrl+o")});
        BoxWatch done([](QWidget*) { Keys({QStringLiteral("Return")}); });
        Keys({QStringLiteral("ctrl+p")});
        for (int i = 0; i < 100 && !done.Seen(); ++i) {
            QTest::qWait(100);
        }
        simapp::ConnectMonitor(*Form1, *monitor); // its own listener back
        QVERIFY2(clipped.isEmpty(), qPrintable(clipped));
        QVERIFY(!moved);

        // The map's frame: its outermost rows and columns drawn on every side.
        const QImage map =
            monitor->ProgramMap->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const qreal ratio = map.devicePixelRatio();
        const int m = static_cast<int>(simapp::MemoryMapView::kMargin * ratio);
        const QRgb back = map.pixel(1, 1);
        const int w = map.width();
        const int h = map.height();
        int edges = 0;
        for (const QPoint probe : {QPoint(w / 2, m), QPoint(w / 2, h - 1 - m), QPoint(m, h / 2),
                                   QPoint(w - 1 - m, h / 2)}) {
            bool drawn = false;
            for (int d = -1; d <= 1; ++d) {
                const QPoint at = probe.y() == h / 2 ? probe + QPoint(d, 0) : probe + QPoint(0, d);
                drawn = drawn || map.pixel(at) != back;
            }
            edges += drawn;
        }
        QCOMPARE(edges, 4);

        // A fault from the Chip menu is named at the top.
        QVERIFY(!monitor->FaultBanner->isVisible());
        Fault("absent")->trigger();
        QVERIFY(monitor->FaultBanner->isVisible());
        QCOMPARE(monitor->FaultBanner->text(), QStringLiteral("Faults: nothing on the cable"));
        Fault("absent")->trigger();
        QVERIFY(!monitor->FaultBanner->isVisible());
    }

    void focusComesBackAfterOptions() {
        Form1->Edit1->setFocus(Qt::MouseFocusReason);
        Keys({QStringLiteral("alt+o")});
        QVERIFY(QTest::qWaitForWindowActive(Form2));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form2->BitBtn1));
        Keys({QStringLiteral("Return")});
        QTest::qWait(300);
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit1));
        // A message box gives it back too.
        BoxWatch watch([](QWidget*) { Keys({QStringLiteral("Return")}); });
        Form1->Label4DblClick();
        QVERIFY(watch.Seen());
        QTest::qWait(300);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1->Edit1));
    }

    // Openbox offers no maximising of a window whose size is fixed.
    void fixedSizeWindowsCannotBeMaximised() {
        Form1->Options1Click();
        QVERIFY(QTest::qWaitForWindowExposed(Form2));
        QTest::qWait(300);
        for (QWidget* window : {static_cast<QWidget*>(Form1), static_cast<QWidget*>(Form2)}) {
            const QString actions = Run(QStringLiteral("xprop"),
                                        {QStringLiteral("-id"), QString::number(window->winId()),
                                         QStringLiteral("_NET_WM_ALLOWED_ACTIONS")});
            QVERIFY2(actions.contains(QStringLiteral("_NET_WM_ACTION_CLOSE")), qPrintable(actions));
            QVERIFY2(!actions.contains(QStringLiteral("MAXIMIZE")), qPrintable(actions));
        }
        Form2->BitBtn1->click();
    }
};

QTEST_MAIN(ToolsDesktopTest)
#include "ToolsDesktopTest.moc"
