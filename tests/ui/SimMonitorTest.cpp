// korvex-sim as the user sees it: the window programs a real file into the
// simulated chip and the monitor shows what the chip now holds.
#include "SimMonitor.h"
#include "Application.h"
#include "ConfigWord.h"
#include "NoWaits.h"
#include "RecordingDialogs.h"
#include "Ukorvex.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

using namespace korvex;

class SimMonitorTest : public QObject {
    Q_OBJECT

private slots:
    void programmingARealFileShowsInTheMonitor() {
        sim::SimulatedPic16F877 chip;
        sim::SimulatedAdapter adapter(chip);
        NoWaits noWaits;
        ScopedPort installed(&adapter, &noWaits);
        testing::RecordingDialogs dialogs;
        dialogs.nextFile = QStringLiteral(KORVEX_FIXTURES_DIR "/blink-inhx32.hex");
        ui::CreateForms(dialogs);
        simapp::SimMonitor monitor(chip, adapter);
        int refreshes = 0;
        ui::Form1->SetActivityListener([&] {
            ++refreshes;
            monitor.Refresh();
        });
        QCOMPARE(monitor.windowTitle(), QStringLiteral("Simulated PIC16F877"));
        QVERIFY(!monitor.ProgramMemory->toPlainText().contains(QLatin1Char('*')));

        ui::Form1->Open1Click();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 23 words complete")});
        QVERIFY(refreshes > 2); // the gauge steps and the end of each command

        const QString memory = monitor.ProgramMemory->toPlainText();
        QVERIFY(memory.contains(QStringLiteral("* 0000: 2805 3FFF 3FFF 3FFF 0009 1683 0186 1283")));
        QVERIFY(memory.contains(QStringLiteral("  0100: 3FFF")));
        const QString config = monitor.Configuration->text();
        QVERIFY(config.contains(QStringLiteral("ID locations: 0001 0002 0003 0004")));
        QVERIFY(config.contains(QStringLiteral("Device ID: 09A0H")));
        QVERIFY(config.contains(QStringLiteral("Configuration word: 3F72H")));
        QVERIFY(config.contains(QStringLiteral("Oscillator: HS")));
        QVERIFY(config.contains(QStringLiteral("Watchdog timer: off")));
        QVERIFY(config.contains(QStringLiteral("Power-up timer: on")));
        QVERIFY(config.contains(QStringLiteral("Brown-out reset: on")));
        QVERIFY(config.contains(QStringLiteral("Low-voltage programming: off")));
        QVERIFY(config.contains(QStringLiteral("Code protection: off")));
        QVERIFY(monitor.Lines->text().contains(QStringLiteral("Mode: running")));
        QVERIFY(monitor.CommandLog->toPlainText().contains(QStringLiteral("0 cut short")));
        ui::DestroyForms();
    }

    void configWordFields() {
        // All protected, RC oscillator, everything else at its 0 setting.
        const auto fields = sim::DescribeConfigWord(0x0003);
        const std::vector<std::pair<std::string, std::string>> expected = {
            {"Oscillator", "RC"},
            {"Watchdog timer", "off"},
            {"Power-up timer", "on"},
            {"Brown-out reset", "off"},
            {"Low-voltage programming", "off"},
            {"Data EEPROM protection", "on"},
            {"Flash write enable", "off"},
            {"In-circuit debugger", "on"},
            {"Code protection", "all (0000H-1FFFH)"}};
        QVERIFY(fields == expected);
        QCOMPARE(QString::fromStdString(sim::DescribeConfigWord(0x1FEF).back().second),
                 QStringLiteral("1F00H-1FFFH (bits 13:12 disagree)"));
    }
};

QTEST_MAIN(SimMonitorTest)
#include "SimMonitorTest.moc"
