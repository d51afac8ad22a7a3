// SPDX-License-Identifier: GPL-3.0-or-later
// The window on a real X server under openbox, driven through xdotool as a
// user drives it: Tools > Device by family and its finder, the window's own
// words and questions, and a long run during which the window answers the
// window manager's ping, repaints what another window uncovered, takes no
// input and refuses to close until the run is over.
#include "Application.h"
#include "ChipSheets.h"
#include "DeviceFinder.h"
#include "DeviceTable.h"
#include "Gauge.h"
#include "MemoryDump.h"
#include "PortLines.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "ToolReport.h"
#include "Ukorvex.h"
#include "UserDialogs.h"
#include "XProbe.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace korvex;
using namespace korvex::ui;

namespace {

QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}

void Keys(const QStringList& keys) {
    for (const QString& key : keys) {
        Run(QStringLiteral("xdotool"), {QStringLiteral("key"), key});
        QTest::qWait(150);
    }
}

// Waits that take real time, a fraction of what the chip asks for: a long
// run without a long test.
class RealWaits : public WaitService {
public:
    void SpinUnits(int32_t) override {}
    void SleepMilliseconds(uint32_t ms) override {
        std::this_thread::sleep_for(std::chrono::microseconds(ms * 500));
    }
    void SleepMicroseconds(uint32_t us) override {
        std::this_thread::sleep_for(std::chrono::microseconds(us / 2));
    }
};

// The real boxes; the open dialog answers with the file given; every box's
// text and buttons are kept, and `answer` presses a key in each as it opens.
class Boxes : public QtDialogs {
public:
    std::optional<QString> ChooseHexFile(QWidget*, const QString&) override { return open; }
    QString open;
};

// Calls `look` with each box that opens, as it opens.
class BoxWatch {
public:
    explicit BoxWatch(std::function<void(QWidget*)> look) : look_(std::move(look)) {
        timer_.setInterval(50);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* box = QApplication::activeModalWidget();
            if (box != nullptr && box->isVisible() && box != last_.data()) {
                last_ = box;
                ++seen_;
                QTest::qWait(300);
                look_(box);
            }
        });
        timer_.start();
    }
    int Seen() const { return seen_; }
    void WaitFor(int boxes) {
        for (int i = 0; i < 100 && seen_ < boxes; ++i) {
            QTest::qWait(100);
        }
    }

private:
    std::function<void(QWidget*)> look_;
    QTimer timer_;
    QPointer<QWidget> last_; // null again once that box is gone
    int seen_ = 0;
};

QString TextOf(QWidget* box) {
    if (auto* report = dynamic_cast<ToolReport*>(box)) {
        return report->Lines().join(QLatin1Char('\n'));
    }
    auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"));
    return label != nullptr ? label->text() : QString();
}

QStringList ButtonsOf(QWidget* box) {
    QStringList texts;
    for (QPushButton* button : box->findChildren<QPushButton*>()) {
        texts << button->text() + (button->isDefault() ? QStringLiteral(" (default)") : QString());
    }
    return texts;
}

} // namespace

class RunDesktopTest : public QObject {
    Q_OBJECT

private:
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter{chip};
    RealWaits real;
    sim::SimClock clock{&real};
    ScopedPort installed{&adapter, &clock};
    Boxes boxes;

private slots:
    void init() {
        adapter.SetClock(&clock);
        chip.SetSheet(sim::DefaultSheet());
        chip.SetDeviceId(chip.Sheet().deviceId);
        boxes.open = QStringLiteral(KORVEX_FIXTURES_DIR "/blinka-inhx32.hex");
        CreateForms(boxes);
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        QTest::qWait(300);
    }

    void cleanup() { DestroyForms(); }

    // Tools > Device as the user opens it: the design's device first and
    // apart, then Detect and Find, then a submenu for each family of the
    // table; the finder takes what is typed. The default looks as designed.
    void deviceMenuByFamilyAndItsFinder() {
        const QImage designed = Form1->grab().toImage();
        const QString caption = Form1->windowTitle();
        Keys({QStringLiteral("alt+t"), QStringLiteral("e")});
        QTest::qWait(300);
        QVERIFY(Form1->Device1->isVisible());
        const QList<QAction*> items = Form1->Device1->actions();
        QCOMPARE(items[0]->text(), QStringLiteral("PIC16F877 (&as designed)"));
        QVERIFY(items[0]->isChecked());
        QVERIFY(items[1]->isSeparator());
        QCOMPARE(items[2]->objectName(), QStringLiteral("DeviceDetect"));
        QCOMPARE(items[3]->objectName(), QStringLiteral("DeviceFind"));
        QVERIFY(items[4]->isSeparator());
        QStringList families;
        int devices = 0;
        for (int i = 5; i < items.size(); ++i) {
            QVERIFY(items[i]->menu() != nullptr);
            families << items[i]->text();
            for (QAction* device : items[i]->menu()->actions()) {
                const Device* row = FindDevice(device->text().toStdString());
                QVERIFY2(row != nullptr &&
                             QString::fromLatin1(row->family->name) == items[i]->text(),
                         qPrintable(device->text()));
                ++devices;
            }
        }
        QCOMPARE(devices, static_cast<int>(std::size(kDevices)));
        QCOMPARE(families.removeDuplicates(), 0);
        // Find: "628" typed, Enter takes the one it finds.
        QString found;
        BoxWatch watch([&found](QWidget* box) {
            auto* finder = dynamic_cast<DeviceFinder*>(box);
            if (finder == nullptr) {
                return;
            }
            Run(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("628")});
            QTest::qWait(300);
            found = finder->List->currentItem()->text().section(QLatin1Char(' '), 0, 0);
            Keys({QStringLiteral("Return")});
        });
        Keys({QStringLiteral("f")});
        watch.WaitFor(1);
        QTest::qWait(300);
        QCOMPARE(found, QStringLiteral("PIC16F628A"));
        QCOMPARE(Form1->Choice(), DeviceChoice::Named);
        QCOMPARE(QString::fromLatin1(Form1->NamedDevice()->name), QStringLiteral("PIC16F628A"));
        QVERIFY2(Form1->windowTitle().endsWith(QStringLiteral(" - PIC16F628A")),
                 qPrintable(Form1->windowTitle()));
        QCOMPARE(Form1->Device1->title(), QStringLiteral("D&evice: PIC16F628A"));
        // Back to the design's: the caption and every pixel as at the start.
        Keys({QStringLiteral("alt+t"), QStringLiteral("e"), QStringLiteral("a")});
        QTest::qWait(300);
        QCOMPARE(Form1->Choice(), DeviceChoice::AsDesigned);
        QCOMPARE(Form1->windowTitle(), caption);
        QVERIFY(Form1->grab().toImage() == designed);
    }

    // Where korvex-cli would need --force, the window asks, No the default;
    // no box or report names a command-line option, every line starts with
    // a capital letter.
    void windowWordsAndTheQuestionInsteadOfForce() {
        chip.SetSheet(*sim::FindSheet("PIC16F628A"));
        Keys({QStringLiteral("ctrl+o")});
        Form1->ChooseDevice(DeviceChoice::Named, FindDevice("PIC16F877A"));
        QStringList texts;
        QStringList buttons;
        BoxWatch watch([&](QWidget* box) {
            texts << TextOf(box);
            buttons << ButtonsOf(box).join(QLatin1Char('|'));
            Keys({QStringLiteral("Return")});
        });
        Keys({QStringLiteral("ctrl+p")});
        watch.WaitFor(2);
        QVERIFY2(texts.size() >= 2, qPrintable(texts.join(QLatin1Char('\n'))));
        QCOMPARE(texts[0], QStringLiteral("The chip is a PIC16F628A, not a PIC16F877A. Program "
                                          "it as a PIC16F877A anyway?"));
        QCOMPARE(buttons[0], QStringLiteral("&Yes|&No (default)"));
        QVERIFY2(texts[1].startsWith(QStringLiteral("Program stopped: the chip was not touched.")),
                 qPrintable(texts[1]));
        QVERIFY(sim::MemoryDump(chip).empty());
        // Identify and Diagnose on a chip the window does not take by default,
        // and on one it cannot find.
        Form1->ChooseDevice(DeviceChoice::AsDesigned);
        Keys({QStringLiteral("alt+t"), QStringLiteral("d")});
        watch.WaitFor(3);
        chip.SetDeviceId(0x1234);
        Keys({QStringLiteral("alt+t"), QStringLiteral("i")});
        watch.WaitFor(4);
        QCOMPARE(texts.size(), 4);
        for (const QString& text : texts) {
            QVERIFY2(!text.contains(QStringLiteral("--")) &&
                         !text.contains(QStringLiteral("korvex-cli")),
                     qPrintable(text));
            for (QString line : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
                line.remove(QRegularExpression(QStringLiteral("^\\[[a-z ]+\\] ")));
                QVERIFY2(!line[0].isLower(), qPrintable(line));
            }
        }
        QVERIFY2(texts[2].contains(QStringLiteral("choose it in Tools > Device")),
                 qPrintable(texts[2]));
        QVERIFY2(texts[3].contains(QStringLiteral("Tools > Diagnose tells more")),
                 qPrintable(texts[3]));
    }

    // A run of several seconds: the window manager's pings are answered,
    // a window laid over the main window and taken away leaves no trace, a
    // click on a tool button does nothing, and a close through the window
    // manager (Alt+F4) is refused until the run ends, then offered.
    void longRunAnswersTheWindowManager() {
        boxes.open = QStringLiteral(KORVEX_FIXTURES_DIR "/fullmem877-inhx32.hex");
        Keys({QStringLiteral("ctrl+o")});
        testing::XProbe probe;
        QVERIFY(probe.Connected());
        const auto window = static_cast<uint32_t>(Form1->winId());
        {
            // The probe itself: an idle window answers.
            std::optional<std::chrono::milliseconds> idle;
            std::thread ping([&] { idle = probe.Ping(window, std::chrono::milliseconds(1000)); });
            QTest::qWait(1100);
            ping.join();
            QVERIFY2(idle.has_value(), "an idle window does not answer the probe's ping");
        }
        const QRect gauge(Form1->Gau1->mapToGlobal(QPoint(0, 0)), Form1->Gau1->size());
        const QPoint erase = Form1->SpeedButton3->mapToGlobal(Form1->SpeedButton3->rect().center());
        std::atomic<bool> running{true};
        std::vector<long> answers; // ms, -1 for none within a second
        int coverLeft = -1;
        QString visibleName;
        std::thread watcher([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            for (int i = 0; i < 4 && running; ++i) {
                const auto answer = probe.Ping(window, std::chrono::milliseconds(1000));
                answers.push_back(answer ? static_cast<long>(answer->count()) : -1);
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
            }
            probe.Cover(gauge.x(), gauge.y(), gauge.width(), gauge.height(), 0xFF00FF);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            probe.Uncover();
            std::this_thread::sleep_for(std::chrono::milliseconds(400));
            coverLeft =
                probe.PixelsOf(gauge.x(), gauge.y(), gauge.width(), gauge.height(), 0xFF00FF);
            std::system(qPrintable(
                QStringLiteral("xdotool mousemove %1 %2 click 1").arg(erase.x()).arg(erase.y())));
            std::system("xdotool key alt+F4");
            std::this_thread::sleep_for(std::chrono::milliseconds(2500));
            visibleName = Run(QStringLiteral("xprop"),
                              {QStringLiteral("-id"), QString::number(window),
                               QStringLiteral("_NET_WM_VISIBLE_NAME"), QStringLiteral("WM_NAME")});
        });
        QStringList texts;
        BoxWatch watch([&](QWidget* box) {
            texts << TextOf(box);
            Keys({texts.size() == 1 ? QStringLiteral("Return") : QStringLiteral("Escape")});
        });
        QElapsedTimer took;
        took.start();
        Form1->SpeedButton1Click(); // the design's run, on the wire as designed
        const qint64 ms = took.elapsed();
        running = false;
        watch.WaitFor(2);
        watcher.join();
        qInfo("run %lld ms; pings answered in %s ms; %d pixels of the cover left", ms,
              qPrintable(QStringList([&] {
                             QStringList l;
                             for (long a : answers) {
                                 l << QString::number(a);
                             }
                             return l;
                         }())
                             .join(QLatin1Char(' '))),
              coverLeft);
        QVERIFY2(ms > 5000, "the run was too short to show anything");
        QVERIFY(!answers.empty());
        for (long a : answers) {
            QVERIFY2(a >= 0 && a < 500, "a ping was not answered in time");
        }
        // (An X server that keeps a copy of what a window covers shows no
        // trace either way; one that keeps none shows the repaint.)
        QCOMPARE(coverLeft, 0);
        QVERIFY2(!visibleName.contains(QStringLiteral("Not Responding")), qPrintable(visibleName));
        QVERIFY(Form1->isVisible()); // not closed during the run
        QVERIFY2(texts.size() == 2, qPrintable(texts.join(QLatin1Char('\n'))));
        QVERIFY2(texts[0].startsWith(QStringLiteral("Down load data ")), qPrintable(texts[0]));
        QCOMPARE(texts[1], QStringLiteral("Korvex was not closed while the command ran. Close "
                                          "it now?"));
        QVERIFY(Form1->isVisible()); // Esc: No
        // The click on Erase made during the run did nothing: the chip holds the file.
        QVERIFY(!sim::MemoryDump(chip).empty());
    }
};

QTEST_MAIN(RunDesktopTest)
#include "RunDesktopTest.moc"
