// SPDX-License-Identifier: GPL-3.0-or-later
// The window's Tools menu on the simulated chip: each item runs its job on the
// port and the Delay of Options and reports in its dialog; Program works on the
// device chosen in Tools > Device, and with the default it is the design's run,
// byte for byte.
#include "Application.h"
#include "ChipSheets.h"
#include "DeviceTable.h"
#include "Faults.h"
#include "Gauge.h"
#include "Layout.h"
#include "MemoryDump.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "Options.h"
#include "PaletteColours.h"
#include "PortLines.h"
#include "ProgramCommand.h"
#include "RecordingDialogs.h"
#include "SilentView.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TempDir.h"
#include "ToolReport.h"
#include "Ukorvex.h"
#include "WireRecorder.h"
#include "help.h"

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QStyleFactory>
#include <QTest>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>

using namespace korvex;
using namespace korvex::ui;
using korvex::testing::RecordingDialogs;

namespace {

const QString kFixtures = QStringLiteral(KORVEX_FIXTURES_DIR);

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool AnyLineStartsWith(const QStringList& lines, const QString& start) {
    for (const QString& line : lines) {
        if (line.startsWith(start)) {
            return true;
        }
    }
    return false;
}

// Radio indicators and spin box buttons far larger than usual.
class LargeStyle : public QProxyStyle {
public:
    LargeStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override {
        if (metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight) {
            return 48;
        }
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        return type == CT_SpinBox ? base + QSize(60, 12) : base;
    }
};

} // namespace

class ToolsMenuTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<sim::SimulatedChip> chip;
    std::unique_ptr<sim::SimulatedAdapter> adapter;
    NoWaits noWaits;
    std::unique_ptr<sim::SimClock> clock; // a slow chip needs one
    TraceLines trace;
    std::unique_ptr<WireRecorder> recorder;
    std::unique_ptr<ScopedPort> installed;
    RecordingDialogs dialogs;
    testing::TempDir dir;

    void UseDevice(const char* name) {
        const sim::ChipSheet* sheet = sim::FindSheet(name);
        QVERIFY(sheet != nullptr);
        chip->SetSheet(*sheet);
    }
    void Open(const QString& path) {
        dialogs.nextFile = path;
        Form1->Open1Click();
        QVERIFY(dialogs.errors.isEmpty());
    }
    QAction* Action(const char* name) {
        auto* action = Form1->findChild<QAction*>(QString::fromLatin1(name));
        if (action == nullptr) {
            qFatal("no action %s", name);
        }
        return action;
    }
private slots:
    void init() {
        chip = std::make_unique<sim::SimulatedChip>();
        adapter = std::make_unique<sim::SimulatedAdapter>(*chip);
        clock = std::make_unique<sim::SimClock>(&noWaits);
        adapter->SetClock(clock.get());
        trace.lines.clear();
        recorder = std::make_unique<WireRecorder>(adapter.get(), trace.Sink(), 0, clock.get());
        installed = std::make_unique<ScopedPort>(recorder.get(), recorder.get());
        dialogs = RecordingDialogs();
        CreateForms(dialogs);
    }

    void cleanup() {
        DestroyForms();
        installed.reset();
    }

    void toolsMenuFollowsOptionsAndKeepsTheDesignsMenus() {
        QStringList titles;
        for (QAction* menu : Form1->menuBar()->actions()) {
            titles.push_back(menu->text());
        }
        QCOMPARE(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Run"),
                                      QStringLiteral("&Options"), QStringLiteral("&Tools"),
                                      QStringLiteral("&Help")}));
        QCOMPARE(Action("Identify1")->shortcut(), QKeySequence(QStringLiteral("Ctrl+I")));
        QVERIFY(!Action("Verify1")->isEnabled()); // no file open yet
        QVERIFY(Action("DeviceAsDesigned")->isChecked());
        // Every device of the table can be chosen.
        for (const Device& device : kDevices) {
            QVERIFY(Form1->findChild<QAction*>(QStringLiteral("Device_") + device.name));
        }
    }

    void identifyNamesTheChipInTheSocket() {
        UseDevice("PIC16F877A");
        Action("Identify1")->trigger();
        QCOMPARE(dialogs.reports.size(), std::size_t{1});
        const QStringList& lines = dialogs.reports[0];
        QVERIFY2(AnyLineStartsWith(
                     lines, QStringLiteral("[ ok ] PIC16F877A revision 0 (device ID 0E20H)")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY(lines.contains(QStringLiteral("Configuration word 3FFFH")));
        QVERIFY(lines.contains(QStringLiteral("[ ok ] Nothing is code protected")));

        // A protected chip says so; nothing answers: the doctor is named.
        chip->Protect();
        Action("Identify1")->trigger();
        QVERIFY(AnyLineStartsWith(dialogs.reports[1], QStringLiteral("[note] Program memory")));
        sim::FaultSet absent;
        std::string error;
        QVERIFY(sim::AddFault(absent, "absent", error));
        sim::ApplyFaults(absent, *adapter, *chip);
        Action("Identify1")->trigger();
        QVERIFY(AnyLineStartsWith(dialogs.reports[2], QStringLiteral("[fail] Nothing answers")));
        QVERIFY(dialogs.reports[2].contains(
            QStringLiteral("[note] Tools > Diagnose names the cause.")));
    }

    void detectedDeviceProgramsAnAVersionAndVerifiesIt() {
        UseDevice("PIC16F877A");
        const QString file = kFixtures + QStringLiteral("/blinka-inhx32.hex");
        Open(file);
        // The design's run fails on an A version, as it would on silicon.
        Form1->SpeedButton1Click();
        QVERIFY(dialogs.messages.back().startsWith(QStringLiteral("Verify error !")));

        Action("DeviceDetect")->trigger();
        QCOMPARE(Form1->Choice(), DeviceChoice::Detect);
        dialogs.messages.clear();
        Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("PIC16F877A: programmed ")),
                 qPrintable(dialogs.messages[0]));
        QVERIFY2(dialogs.messages[0].contains(
                     QStringLiteral("words and verified them; the data EEPROM was erased")),
                 qPrintable(dialogs.messages[0]));
        QCOMPARE(Form1->Gau1->Progress(), 100);

        Action("Verify1")->trigger();
        QVERIFY2(AnyLineStartsWith(dialogs.reports.back(),
                                   QStringLiteral("[ ok ] PIC16F877A: verified")),
                 qPrintable(dialogs.reports.back().join(QLatin1Char('\n'))));
        QVERIFY(!sim::MemoryDump(*chip).empty());

        // A worn word: Verify names it with both values.
        chip->SetWord(0x0004, 0x0000);
        Action("Verify1")->trigger();
        const QStringList& lines = dialogs.reports.back();
        QVERIFY2(AnyLineStartsWith(lines, QStringLiteral("[fail] PIC16F877A: 1 difference")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
        QVERIFY2(AnyLineStartsWith(lines, QStringLiteral("0004H   file 0009H   chip 0000H")),
                 qPrintable(lines.join(QLatin1Char('\n'))));
    }

    // An enhanced mid-range part, detected through the window's adapter (high
    // voltage) and programmed with its own algorithm, or chosen by name.
    void enhancedPartIsDetectedProgrammedAndVerified() {
        UseDevice("PIC16F1939");
        Open(kFixtures + QStringLiteral("/enh1939-inhx32.hex"));
        Action("DeviceDetect")->trigger();
        dialogs.messages.clear();
        Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(dialogs.messages[0].startsWith(QStringLiteral("PIC16F1939: programmed ")),
                 qPrintable(dialogs.messages[0]));
        Action("Device_PIC16F1939")->trigger();
        Action("Verify1")->trigger();
        QVERIFY2(AnyLineStartsWith(dialogs.reports.back(),
                                   QStringLiteral("[ ok ] PIC16F1939: verified")),
                 qPrintable(dialogs.reports.back().join(QLatin1Char('\n'))));
        QCOMPARE(chip->Word(0x3FFF), uint16_t{0x345C});
    }

    void fileThatDoesNotFitIsRefusedBeforeAnythingIsSent() {
        UseDevice("PIC16F873");
        Open(kFixtures + QStringLiteral("/tables-inhx32.hex")); // more than 4K words
        Form1->ChooseDevice(DeviceChoice::Named, FindDevice("PIC16F873"));
        QVERIFY(Action("Device_PIC16F873")->isChecked());
        trace.lines.clear();
        Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY2(
            dialogs.messages[0].startsWith(QStringLiteral("The file does not fit the PIC16F873")),
            qPrintable(dialogs.messages[0]));
        QVERIFY(trace.lines.empty());

        // Detected: the chip is read, never written.
        Form1->ChooseDevice(DeviceChoice::Detect);
        Form1->SpeedButton1Click();
        QVERIFY(dialogs.messages.back().startsWith(
            QStringLiteral("The file does not fit the PIC16F873 in the socket")));
        QVERIFY(sim::MemoryDump(*chip).empty());
    }

    // With the default device the window's Program is the design's run on the wire.
    void defaultDeviceRunIsTheDesignsWire() {
        const QString file = kFixtures + QStringLiteral("/eeprom-inhx32.hex");
        Open(file);
        trace.lines.clear();
        Form1->SpeedButton1Click();
        const std::vector<std::string> window = trace.lines;

        sim::SimulatedChip other;
        sim::SimulatedAdapter otherAdapter(other);
        TraceLines otherTrace;
        WireRecorder otherRecorder(&otherAdapter, otherTrace.Sink());
        const ScopedPort port(&otherRecorder, &otherRecorder);
        ProgrammerState state{};
        state.Delay = 1;
        state.PortNumber = 1;
        state.PortBase = 0x378;
        SilentView view(file.toStdString(), PortChoice::Lpt1, 1);
        OpenHexFile(state, view);
        otherTrace.lines.clear();
        ProgrammingRun(state, view).SpeedButton1Click();
        QCOMPARE(window.size(), otherTrace.lines.size());
        QVERIFY(window == otherTrace.lines);
    }

    void diagnoseGivesTheDoctorsVerdictForEachFault() {
        const struct {
            const char* fault;
            const char* line;
        } cases[] = {
            {"absent", "[fail] Cable: nothing answers on the cable"},
            {"unpowered", "[fail] Cable: the data line stays low even when the PC lets go"},
            {"no-vpp", "[fail] Chip: the adapter is there (the data line follows the PC), but no "
                       "chip answers at any Delay"},
            {"slow:3", "[fail] Timing: the smallest reliable Delay is 3; use Delay 6"},
            {"protected", "[note] Protection: program memory"},
            {"device:0E21", "[ ok ] Device: PIC16F877A revision 1 (device ID 0E21H)"},
            {"device:1234", "[fail] Device: unknown device (device ID 1234H)"},
        };
        for (const auto& c : cases) {
            installed.reset(); // before the new one: a scope gives back what it found
            chip = std::make_unique<sim::SimulatedChip>();
            adapter = std::make_unique<sim::SimulatedAdapter>(*chip);
            adapter->SetClock(clock.get());
            recorder = std::make_unique<WireRecorder>(adapter.get(), trace.Sink(), 0, clock.get());
            installed = std::make_unique<ScopedPort>(recorder.get(), recorder.get());
            sim::FaultSet faults;
            std::string error;
            QVERIFY(sim::AddFault(faults, c.fault, error));
            sim::ApplyFaults(faults, *adapter, *chip);
            dialogs.reports.clear();
            // The report is on the screen, its first checks in, while the timing
            // check runs.
            int linesWhileRunning = 0;
            Form1->SetActivityListener([&] {
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    if (auto* report = dynamic_cast<ToolReport*>(w);
                        report && report->isVisible()) {
                        linesWhileRunning =
                            std::max(linesWhileRunning, static_cast<int>(report->Lines().size()));
                    }
                }
            });
            Action("Diagnose1")->trigger();
            Form1->SetActivityListener(nullptr);
            QCOMPARE(dialogs.reports.size(), std::size_t{1});
            const QStringList& lines = dialogs.reports[0];
            QVERIFY2(AnyLineStartsWith(lines, QString::fromLatin1(c.line)),
                     qPrintable(QString::fromLatin1(c.fault) + QStringLiteral(":\n") +
                                lines.join(QLatin1Char('\n'))));
            QCOMPARE(lines[0], QStringLiteral("LPT1 (378H) at Delay 1"));
            QCOMPARE(lines[1], QStringLiteral("[ ok ] Port: the port at 378H can be used"));
            if (QByteArray(c.fault) != "absent" && QByteArray(c.fault) != "unpowered") {
                QVERIFY2(linesWhileRunning >= 3, c.fault); // heading, port, cable
            }
        }
    }

    void useDelaySetsOptions() {
        sim::FaultSet faults;
        std::string error;
        QVERIFY(sim::AddFault(faults, "slow:3", error));
        sim::ApplyFaults(faults, *adapter, *chip);
        bool offered = false;
        dialogs.onReport = [&](ToolReport& report) {
            offered = report.Action != nullptr;
            if (offered) {
                QCOMPARE(report.Action->text(), QStringLiteral("Use Delay 6"));
                report.Action->click();
            }
        };
        Action("Diagnose1")->trigger();
        QVERIFY(offered);
        QCOMPARE(Form2->SpinEdit1->value(), 6);
        QCOMPARE(Form1->StatusPanel1->text(), QStringLiteral("Delay : 6"));
        // At the new Delay the chip answers reliably: nothing more to offer.
        Action("Diagnose1")->trigger();
        QVERIFY(!offered);
        QVERIFY(dialogs.reports.back().contains(
            QStringLiteral("The chip answers reliably at Delay 6.")));
    }

    void readThenVerifyTheFile() {
        Open(kFixtures + QStringLiteral("/eeprom-inhx32.hex"));
        Form1->SpeedButton1Click(); // the design's run
        const std::string path = dir.Path("read.hex");
        dialogs.nextSaveFile = QString::fromStdString(path);
        Action("Read1")->trigger();
        QVERIFY2(
            AnyLineStartsWith(dialogs.reports.back(),
                              QStringLiteral("[ ok ] Read the PIC16F877's 8192 program words")),
            qPrintable(dialogs.reports.back().join(QLatin1Char('\n'))));
        QVERIFY(ReadAll(path).rfind(":020000040000FA", 0) == 0);

        const std::vector<std::string> before = sim::MemoryDump(*chip);
        Open(QString::fromStdString(path));
        Action("Verify1")->trigger();
        QVERIFY2(
            AnyLineStartsWith(dialogs.reports.back(), QStringLiteral("[ ok ] PIC16F877: verified")),
            qPrintable(dialogs.reports.back().join(QLatin1Char('\n'))));
        QVERIFY(sim::MemoryDump(*chip) == before); // reading and verifying write nothing

        // Protected memory reads as zeros: the file read before is not replaced
        // by them unless the user says so (the default is No).
        chip->Protect();
        const std::string whole = ReadAll(path);
        Action("Read1")->trigger();
        QCOMPARE(dialogs.questions.size(), 1);
        QVERIFY2(dialogs.questions[0].startsWith(QStringLiteral(
                     "Program memory 0000H-1FFFH and the data EEPROM are protected and read as "
                     "zeros.\n")),
                 qPrintable(dialogs.questions[0]));
        QVERIFY(dialogs.questions[0].endsWith(
            QStringLiteral("Replace %1 with those zeros?").arg(QString::fromStdString(path))));
        QVERIFY2(AnyLineStartsWith(dialogs.reports.back(),
                                   QStringLiteral("[fail] Program memory 0000H-1FFFH and the data "
                                                  "EEPROM are protected and read as zeros: the "
                                                  "file was not replaced")),
                 qPrintable(dialogs.reports.back().join(QLatin1Char('\n'))));
        QVERIFY(ReadAll(path) == whole);
        // Yes: the file holds the zeros, and the report says so, with no pass mark.
        dialogs.answer = true;
        Action("Read1")->trigger();
        QVERIFY(
            AnyLineStartsWith(dialogs.reports.back(),
                              QStringLiteral("[note] Read the PIC16F877's 8192 program words")));
        QVERIFY(dialogs.reports.back().contains(QString::fromStdString(path)));
        QVERIFY(AnyLineStartsWith(dialogs.reports.back(), QStringLiteral("[fail] Program memory")));
        QVERIFY(!AnyLineStartsWith(dialogs.reports.back(), QStringLiteral("[ ok ]")));
        QVERIFY(ReadAll(path) != whole);
        // Into a new file the zeros are written without a question.
        dialogs.answer.reset();
        dialogs.nextSaveFile = QString::fromStdString(dir.Path("new.hex"));
        Action("Read1")->trigger();
        QCOMPARE(dialogs.questions.size(), 2);
        QVERIFY(!ReadAll(dir.Path("new.hex")).empty());

        // A folder that cannot take the file: refused before the chip is read.
        dialogs.nextSaveFile = QString::fromStdString(dir.Path("missing/read.hex"));
        trace.lines.clear();
        Action("Read1")->trigger();
        QVERIFY(AnyLineStartsWith(dialogs.reports.back(), QStringLiteral("[fail] Cannot write")));
        QVERIFY(trace.lines.empty());
    }

    void focusComesBackAfterOptionsAndAbout() {
        Form1->show();
        Form1->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->Edit1->setFocus();
        Action("Options1")->trigger();
        QCOMPARE(Form2->focusWidget(), static_cast<QWidget*>(Form2->BitBtn1)); // on OK
        Form2->BitBtn1->click();
        QCOMPARE(Form1->focusWidget(), static_cast<QWidget*>(Form1->Edit1));
        Form1->Ab1Click();
        QVERIFY(Form3->close());
        QCOMPARE(Form1->focusWidget(), static_cast<QWidget*>(Form1->Edit1));
        // Nothing had the focus: the window keeps it, not a tool button.
        Form1->setFocus();
        Form1->Options1Click();
        Form2->BitBtn1->click();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Form1));
    }

    void titleAndLinkAreReadableInEveryPalette() {
        const auto contrast = [](const QColor& a, const QColor& b) {
            const auto luminance = [](const QColor& c) {
                const auto channel = [](double v) {
                    return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
                };
                return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) +
                       0.0722 * channel(c.blueF());
            };
            const double la = luminance(a);
            const double lb = luminance(b);
            return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
        };
        const QPalette light = QApplication::palette();
        QPalette dark = light;
        dark.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x25, 0x25, 0x25));
        for (const QPalette& palette : {light, dark}) {
            QApplication::setPalette(palette);
            for (QLabel* label : {Form1->Label4, Form3->Label4}) {
                const QColor text = label->palette().color(QPalette::WindowText);
                const QColor back = label->palette().color(QPalette::Window);
                QVERIFY2(contrast(text, back) >= 4.5, qPrintable(text.name() + back.name()));
                if (!IsDark(palette)) {
                    QCOMPARE(text, QColor(Qt::blue)); // the design's
                }
            }
        }
        QApplication::setPalette(light);
    }

    // A style that draws larger than the design's sizes: the controls grow, and
    // the boxes and the dialog with them; in the default style nothing moves.
    void controlsGrowToTheirTextNeverBelowTheDesign() {
        const QSize designed = Form2->RadioButton1->size();
        QVERIFY(designed.width() >= Scaled(113) && designed.height() >= Scaled(17));
        QApplication::setStyle(new LargeStyle);
        DestroyForms();
        CreateForms(dialogs);
        for (QWidget* w : {static_cast<QWidget*>(Form2->RadioButton1),
                           static_cast<QWidget*>(Form2->RadioButton2),
                           static_cast<QWidget*>(Form2->SpinEdit1)}) {
            QVERIFY(w->width() >= w->sizeHint().width());
            QVERIFY(w->height() >= w->sizeHint().height());
            QVERIFY(w->parentWidget()->rect().contains(w->geometry()));
        }
        QVERIFY(Form2->RadioButton1->width() > designed.width());
        QVERIFY(Form2->rect().contains(Form2->GroupBox2->geometry()));
        QVERIFY(Form2->rect().contains(Form2->BitBtn1->geometry()));
        QVERIFY(!Form2->GroupBox1->geometry().intersects(Form2->GroupBox2->geometry()));
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    }
};

QTEST_MAIN(ToolsMenuTest)
#include "ToolsMenuTest.moc"
