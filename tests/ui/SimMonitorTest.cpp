// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-sim as the user sees it: the window programs a real file into the
// simulated chip and the monitor beside it follows the chip.
#include "SimMonitor.h"
#include "Application.h"
#include "DeviceOperations.h"
#include "MonitorPlacement.h"
#include "NoWaits.h"
#include "PortLines.h"
#include "RecordedWire.h"
#include "RecordingDialogs.h"
#include "SerialTransfer.h"
#include "ShortenedSleeps.h"
#include "SimClock.h"

#include "Faults.h"
#include "SimWindows.h"
#include "Ukorvex.h"
#include "UserDialogs.h"
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

using namespace korvex;
using Chip = sim::SimulatedChip;
using simapp::CellState;

class SimMonitorTest : public QObject {
    Q_OBJECT

private:
    // The cells the map shows against the chip's own.
    static int CellsDifferingFromTheChip(const simapp::SimMonitor& monitor, const Chip& chip) {
        const std::vector<CellState> program = simapp::ProgramCells(chip);
        const std::vector<CellState> eeprom = simapp::EepromCells(chip);
        int differing = 0;
        for (int a = 0; a < chip.ProgramWords(); ++a) {
            differing += monitor.ProgramMap->State(a) != program[static_cast<std::size_t>(a)];
        }
        for (int a = 0; a < chip.EepromBytes(); ++a) {
            differing += monitor.EepromMap->State(a) != eeprom[static_cast<std::size_t>(a)];
        }
        return differing;
    }

private slots:
    void programmingARealFileShowsInTheMonitor() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        NoWaits noWaits;
        ScopedPort installed(&adapter, &noWaits);
        testing::RecordingDialogs dialogs;
        dialogs.nextFile = QStringLiteral(KORVEX_FIXTURES_DIR "/eeprom-inhx32.hex");
        ui::CreateForms(dialogs);
        simapp::SimMonitor monitor(chip, adapter);
        ui::Form1->SetActivityListener([&] { monitor.RequestRefresh(); });
        QCOMPARE(monitor.windowTitle(), QStringLiteral("Simulated PIC16F877"));
        QVERIFY(!monitor.ProgramMemory->toPlainText().contains(QLatin1Char('*')));

        // While the completion message is on the screen the monitor already shows
        // everything the run wrote, the configuration word and the last EEPROM
        // byte included.
        int differing = -1;
        QString configuration;
        dialogs.whileOpen = [&] {
            QTest::qWait(2 * simapp::SimMonitor::kShortestRedraw.count());
            differing = CellsDifferingFromTheChip(monitor, chip);
            configuration = monitor.Configuration->text();
        };
        ui::Form1->Open1Click();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages.size(), 1);
        QVERIFY(dialogs.messages[0].startsWith(QStringLiteral("Down load data")));
        QCOMPARE(differing, 0);
        QVERIFY(configuration.contains(QStringLiteral("Configuration word: 3F31H")));
        QCOMPARE(monitor.EepromMap->State(0), CellState::Programmed);

        dialogs.whileOpen = nullptr;
        const QString memory = monitor.ProgramMemory->toPlainText();
        QVERIFY(memory.contains(QStringLiteral("* 0000:")));
        QVERIFY(memory.contains(QStringLiteral("  0100: 3FFF")));
        QVERIFY(configuration.contains(QStringLiteral("ID locations: 0000 0008 0007 0007")));
        QVERIFY(configuration.contains(QStringLiteral("Device ID: 09A0H")));
        QVERIFY(configuration.contains(QStringLiteral("Oscillator: XT")));
        QVERIFY(configuration.contains(QStringLiteral("Code protection: off")));
        QTest::qWait(2 * simapp::SimMonitor::kShortestRedraw.count()); // the reset after the box
        QVERIFY(monitor.Lines->text().contains(QStringLiteral("Mode: running")));
        QVERIFY(monitor.Lines->text().contains(QStringLiteral("\nkorvex adapter at port 378H")));
        ui::DestroyForms();
    }

    // A 16K-word enhanced mid-range chip: its whole map, 128 words a row, and
    // its configuration space at 8000H with both configuration words.
    void enhancedChipShowsItsLargerMapAndConfigurationWords() {
        Chip chip(*sim::FindSheet("PIC16F1939"));
        sim::SimulatedAdapter adapter(chip);
        chip.SetWord(0x3FFF, 0x0000);
        chip.SetWord(0x8000, 0x0001);
        chip.SetWord(0x8008, 0x1FFF);
        simapp::SimMonitor monitor(chip, adapter);
        QCOMPARE(monitor.ProgramMap->Cells(), 16384);
        QCOMPARE(monitor.ProgramMap->State(0x3FFF), CellState::Programmed);
        QCOMPARE(monitor.ProgramMap->State(0x3FFE), CellState::Blank);
        const QString configuration = monitor.Configuration->text();
        QVERIFY(configuration.contains(QStringLiteral("ID locations: 0001 3FFF 3FFF 3FFF")));
        QVERIFY(configuration.contains(QStringLiteral("Device ID: 23C0H")));
        QVERIFY(configuration.contains(QStringLiteral("Configuration words: 3FFFH 1FFFH")));
        QVERIFY(configuration.contains(QStringLiteral("Low-voltage programming: off")));
        chip.SetSheet(*sim::FindSheet("PIC16F1709"));
        monitor.Refresh();
        QCOMPARE(monitor.ProgramMap->Cells(), 8192);
        QVERIFY(monitor.Configuration->text().contains(QStringLiteral("Revision ID: 2003H")));
    }

    void commandLogShowsTheNewestLastAndScrolledToIt() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        testing::RecordedWire wire(&adapter);
        auto state = testing::StartupState(0);
        simapp::SimMonitor monitor(chip, adapter);
        monitor.resize(400, 400);
        monitor.show();
        EraseDevice(*state);
        state->TargetAddress = 40;
        AdvanceTo(*state);
        EraseOnly(*state);
        monitor.Refresh();
        const QStringList lines =
            monitor.CommandLog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The erase ends with Bulk Erase Program Memory, then Begin Programming Only.
        QVERIFY(lines.size() >= 3);
        QVERIFY(lines.back().startsWith(QStringLiteral("18H Begin Programming Only Cycle")));
        QVERIFY(
            lines[lines.size() - 2].startsWith(QStringLiteral("09H Bulk Erase Program Memory")));
        const QScrollBar* bar = monitor.CommandLog->verticalScrollBar();
        QVERIFY(bar->maximum() > 0);
        QCOMPARE(bar->value(), bar->maximum());
    }

    void memoryMapColoursBlankProgrammedWrittenAndFailedCells() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        testing::RecordedWire wire(&adapter);
        auto state = testing::StartupState(0);
        chip.SetWord(0x0001, 0x1234);
        chip.SetWord(0x0002, 0x0000); // worn: its bits cannot be set again
        EnterProgramMode(*state);
        state->TargetAddress = 2;
        AdvanceTo(*state);
        ProgramWord(*state, 0x3F, 0xFF); // does not take: the cell stays 0000H
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        ProgramWord(*state, 0x28, 0x05); // the latest write, at 0003H
        simapp::SimMonitor monitor(chip, adapter);
        monitor.show();
        monitor.Refresh();
        const QImage image = monitor.ProgramMap->grab().toImage();
        const auto colourOf = [&](int address) {
            return image.pixelColor(monitor.ProgramMap->CellRect(address).center());
        };
        QCOMPARE(colourOf(0), simapp::MemoryMapView::Colour(CellState::Blank));
        QCOMPARE(colourOf(1), simapp::MemoryMapView::Colour(CellState::Programmed));
        QCOMPARE(colourOf(2), simapp::MemoryMapView::Colour(CellState::Failed));
        QCOMPARE(colourOf(3), simapp::MemoryMapView::Colour(CellState::Writing));
        QCOMPARE(colourOf(0x1FFF), simapp::MemoryMapView::Colour(CellState::Blank));

        // The cell under the mouse is named with its value.
        QTest::mouseMove(monitor.ProgramMap, monitor.ProgramMap->CellRect(1).center());
        QCOMPARE(monitor.Hovered->text(), QStringLiteral("Program memory 0001H: 1234H"));
        QTest::mouseMove(monitor.EepromMap, monitor.EepromMap->CellRect(0x1F).center());
        QCOMPARE(monitor.Hovered->text(), QStringLiteral("Data EEPROM 1FH: FFH"));
    }

    void cellsWrittenTooShortlyAreDrawnFailed() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        sim::SimClock clock;
        adapter.SetClock(&clock);
        testing::ShortenedSleeps waits(clock);
        ScopedPort installed(&adapter, &waits);
        auto state = testing::StartupState(1);
        EnterProgramMode(*state);
        waits.sleepUs = 100; // far too short for any cycle
        ProgramWord(*state, 0x28, 0x05);
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        waits.sleepUs.reset();
        ProgramWord(*state, 0x28, 0x06); // its own wait: it takes
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        waits.sleepUs = 100;
        ProgramDataByte(*state, 0x42);
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        simapp::SimMonitor monitor(chip, adapter);
        monitor.Refresh();
        QCOMPARE(monitor.ProgramMap->State(0), CellState::Failed);
        QCOMPARE(monitor.ProgramMap->State(1), CellState::Programmed);
        QCOMPARE(monitor.EepromMap->State(2), CellState::Failed);
    }

    void chipMenuGivesTheChipItsFaults() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        NoWaits noWaits;
        sim::SimClock clock(&noWaits);
        adapter.SetClock(&clock);
        ScopedPort installed(&adapter, &clock);
        testing::RecordingDialogs dialogs;
        dialogs.nextFile = QStringLiteral(KORVEX_FIXTURES_DIR "/blink-inhx32.hex");
        ui::CreateForms(dialogs);
        simapp::SimMonitor monitor(chip, adapter);
        ui::Form1->Open1Click();
        const auto action = [&monitor](const char* name) {
            QAction* found = monitor.ChipMenu->findChild<QAction*>(QString::fromLatin1(name));
            if (found == nullptr) {
                qFatal("no action %s", name);
            }
            return found;
        };
        const QString verifyError =
            QStringLiteral("Verify error ! at Address 0000H\n\rPlease change Delay");
        for (const char* fault : {"absent", "unpowered", "no-vpp"}) {
            action(fault)->trigger(); // on
            dialogs.messages.clear();
            ui::Form1->SpeedButton1Click();
            QCOMPARE(dialogs.messages, QStringList{verifyError});
            action(fault)->trigger(); // off again
        }
        action("slow:5")->trigger();
        dialogs.messages.clear();
        ui::Form1->SpeedButton1Click(); // at Delay 1
        QCOMPARE(dialogs.messages, QStringList{verifyError});
        action("slow:0")->trigger();
        action("device:0E20")->trigger();
        QCOMPARE(chip.Word(Chip::kDeviceIdAddress), uint16_t{0x0E20});
        action("protected")->trigger();
        QVERIFY(monitor.Configuration->text().contains(QStringLiteral("Code protection: all")));
        dialogs.messages.clear();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages, QStringList{QStringLiteral("Down load data 23 words complete")});

        // Another device: blank, of its own size; the window's run does not program
        // an A version, as it would not on silicon.
        action("PIC16F873A")->trigger();
        QCOMPARE(QString::fromLatin1(chip.Sheet().name), QStringLiteral("PIC16F873A"));
        QCOMPARE(monitor.windowTitle(), QStringLiteral("Simulated PIC16F873A"));
        QCOMPARE(monitor.ProgramMap->State(0x0FFF), CellState::Blank);
        QCOMPARE(monitor.ProgramMap->State(0x1000), CellState::NoMemory);
        QCOMPARE(monitor.EepromMap->State(0x80), CellState::NoMemory);
        dialogs.messages.clear();
        ui::Form1->SpeedButton1Click();
        QCOMPARE(dialogs.messages, QStringList{verifyError});
        ui::DestroyForms();
    }

    // The factory's cells: an OSCCAL word and band-gap bits, or calibration
    // words, as the chip of the device chosen holds them.
    void calibrationCellsAreShown() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        simapp::SimMonitor monitor(chip, adapter);
        const auto choose = [&monitor](const char* device) {
            monitor.ChipMenu->findChild<QAction*>(QString::fromLatin1(device))->trigger();
            QCoreApplication::processEvents();
            return monitor.Configuration->text();
        };
        QVERIFY(!choose("PIC16F877").contains(QStringLiteral("Calibration")));
        QVERIFY(
            choose("PIC12F675")
                .contains(QStringLiteral("Calibration: OSCCAL 3480H at 03FFH, band-gap bits 10")));
        chip.LoseOsccal();
        QCoreApplication::processEvents();
        QTRY_VERIFY(monitor.Configuration->text().contains(
            QStringLiteral("Calibration: OSCCAL 3FFFH at 03FFH, band-gap bits 11")));
        const QString calibrated = choose("PIC16F785");
        QVERIFY(calibrated.contains(QStringLiteral("Calibration word 2008H: 1F9AH")));
        // Each word its own value, so that a word written to the other shows.
        QVERIFY2(calibrated.contains(QStringLiteral("Calibration word 2009H: 1E89H")),
                 qPrintable(calibrated));
    }

    void failedCellsAreRingedAndToldWhatWasWritten() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        testing::RecordedWire wire(&adapter);
        auto state = testing::StartupState(0);
        chip.SetWord(0x0142, 0x0000); // worn: its bits cannot be set again
        EnterProgramMode(*state);
        state->TargetAddress = 0x142;
        AdvanceTo(*state);
        ProgramWord(*state, 0x12, 0x34);
        simapp::SimMonitor monitor(chip, adapter);
        monitor.show();
        monitor.Refresh();
        QCOMPARE(monitor.ProgramMap->State(0x142), CellState::Failed);
        const QImage image = monitor.ProgramMap->grab().toImage();
        const QRect cell = monitor.ProgramMap->CellRect(0x142);
        const QColor red = simapp::MemoryMapView::Colour(CellState::Failed);
        // Two pixels wide, four out from the cell on every side.
        for (int d : {3, 4}) {
            QCOMPARE(image.pixelColor(cell.left() - d, cell.center().y()), red);
            QCOMPARE(image.pixelColor(cell.right() + d, cell.center().y()), red);
            QCOMPARE(image.pixelColor(cell.center().x(), cell.top() - d), red);
            QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom() + d), red);
        }
        // The neighbours' middles stay to be seen.
        QCOMPARE(image.pixelColor(monitor.ProgramMap->CellRect(0x141).center()),
                 simapp::MemoryMapView::Colour(CellState::Blank));
        QTest::mouseMove(monitor.ProgramMap, cell.center());
        QCOMPARE(monitor.Hovered->text(),
                 QStringLiteral("Program memory 0142H: write failed: wrote 1234H, read 0000H"));
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("write failed: wrote 1234H, read 0000H"));
        QTest::mouseMove(monitor.ProgramMap, monitor.ProgramMap->CellRect(0x100).center());
        QTRY_VERIFY(QToolTip::text().isEmpty());

        // Once the chip has left programming mode nothing is being written.
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        ProgramDataByte(*state, 0x42);
        QCOMPARE(simapp::EepromCells(chip)[0x43], CellState::Writing);
        ResetTarget(*state);
        for (CellState cell : simapp::EepromCells(chip)) {
            QVERIFY(cell != CellState::Writing);
        }
    }

    // A failed cell in a corner of the map is ringed on every side too.
    void ringsOnTheEdgesAreWhole() {
        simapp::MemoryMapView map(128, 64, 3);
        std::vector<CellState> states(static_cast<std::size_t>(map.Cells()), CellState::Blank);
        const int last = map.Cells() - 1;
        states.front() = CellState::Failed;
        states.back() = CellState::Failed;
        map.Show(states);
        map.resize(map.sizeHint());
        const QImage image = map.grab().toImage();
        const QColor red = simapp::MemoryMapView::Colour(CellState::Failed);
        for (const int index : {0, last}) {
            const QRect cell = map.CellRect(index);
            QCOMPARE(image.pixelColor(cell.left() - 4, cell.center().y()), red);
            QCOMPARE(image.pixelColor(cell.right() + 4, cell.center().y()), red);
            QCOMPARE(image.pixelColor(cell.center().x(), cell.top() - 4), red);
            QCOMPARE(image.pixelColor(cell.center().x(), cell.bottom() + 4), red);
        }
    }

    // korvex-sim's monitor with a real box: the failing read and the final
    // address are on the screen while the box is open, and the map still
    // answers the mouse.
    void monitorIsLiveWhileAMessageBoxIsOpen() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        NoWaits noWaits;
        ScopedPort installed(&adapter, &noWaits);
        // The real boxes; the open dialog answers with the file at once, and the
        // monitor is looked at as the box opens, before any event loop runs.
        struct RealBoxes : ui::QtDialogs {
            std::optional<QString> ChooseHexFile(QWidget*, const QString&) override {
                return QStringLiteral(KORVEX_FIXTURES_DIR "/blink-inhx32.hex");
            }
            void Message(QWidget* parent, const QString& text) override {
                if (opening) {
                    opening();
                }
                ui::QtDialogs::Message(parent, text);
            }
            std::function<void()> opening;
        } dialogs;
        ui::CreateForms(dialogs);
        simapp::SimMonitor monitor(chip, adapter);
        simapp::ConnectMonitor(*ui::Form1, monitor);
        monitor.show();
        sim::FaultSet faults;
        std::string error;
        QVERIFY(sim::AddFault(faults, "stuck:0004", error));
        sim::ApplyFaults(faults, adapter, chip);
        ui::Form1->Open1Click();
        QString lastCommand;
        QString lines;
        QString hovered;
        QString boxText;
        dialogs.opening = [&] {
            const QStringList log =
                monitor.CommandLog->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            lastCommand = log.isEmpty() ? QString() : log.back();
            lines = monitor.Lines->text();
            QTimer::singleShot(50, [&] {
                QWidget* box = QApplication::activeModalWidget();
                QVERIFY(box != nullptr);
                boxText = box->findChild<QLabel*>(QStringLiteral("MessageText"))->text();
                QTest::mouseMove(monitor.ProgramMap, monitor.ProgramMap->CellRect(4).center());
                QTest::qWait(20);
                hovered = monitor.Hovered->text();
                QTest::keyClick(box, Qt::Key_Return);
            });
        };
        ui::Form1->SpeedButton1Click();
        QVERIFY2(boxText.startsWith(QStringLiteral("Verify error ! at Address 0004H")),
                 qPrintable(boxText));
        QVERIFY2(
            lastCommand.startsWith(QStringLiteral("04H Read Data from Program Memory at 0004H")),
            qPrintable(lastCommand));
        QVERIFY(lines.contains(QStringLiteral("Address counter: 0004H")));
        QVERIFY2(hovered.startsWith(QStringLiteral("Program memory 0004H: write failed")),
                 qPrintable(hovered));
        ui::DestroyForms();
    }

    // Closed with its title bar's button, the monitor comes back from the Tools menu.
    void closedMonitorComesBackFromTheToolsMenu() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        testing::RecordingDialogs dialogs;
        ui::CreateForms(dialogs);
        simapp::SimMonitor monitor(chip, adapter);
        QAction* show = simapp::ConnectMonitor(*ui::Form1, monitor);
        monitor.show();
        QVERIFY(monitor.close());
        QVERIFY(!monitor.isVisible());
        QVERIFY(ui::Form1->Tools1->actions().contains(show));
        show->trigger();
        QVERIFY(monitor.isVisible());
        ui::DestroyForms();
    }

    void narrowMonitorReflowsWithoutScrollingSideways() {
        Chip chip;
        sim::SimulatedAdapter adapter(chip);
        simapp::SimMonitor monitor(chip, adapter);
        monitor.show();
        for (int width : {620, 470, 300}) {
            monitor.resize(width, 700);
            QApplication::processEvents();
            auto* scroll = monitor.findChild<QScrollArea*>();
            QVERIFY(scroll != nullptr);
            QVERIFY2(scroll->widget()->minimumSizeHint().width() <= scroll->viewport()->width(),
                     qPrintable(QString::number(width)));
            QVERIFY(!scroll->horizontalScrollBar()->isVisible());
            QVERIFY(monitor.ProgramMap->width() <= scroll->viewport()->width());
            // Every tab's name shown whole, whatever the room.
            QTabBar* bar = monitor.Tabs->tabBar();
            for (int i = 0; i < bar->count(); ++i) {
                const int needed = bar->fontMetrics().horizontalAdvance(bar->tabText(i));
                const QRect tab = bar->tabRect(i);
                QVERIFY2(std::max(tab.width(), tab.height()) >= needed,
                         qPrintable(QString::number(width) + QLatin1Char(' ') + bar->tabText(i)));
            }
        }
        QVERIFY(monitor.MapsStacked());
        QCOMPARE(monitor.Tabs->tabText(1), QStringLiteral("Program"));
        monitor.resize(620, 700);
        QApplication::processEvents();
        QVERIFY(!monitor.MapsStacked());
        QCOMPARE(monitor.ProgramMap->CellPixels(), 3);
        QCOMPARE(monitor.Tabs->tabPosition(), QTabWidget::North);
        QCOMPARE(monitor.Tabs->tabText(1), QStringLiteral("Program memory"));
    }

    // The main window moves to make room: both whole and on the screen, apart.
    void bothWindowsWholeOnEveryScreen() {
        const QSize main(432, 286); // the main window's frame at 96 dpi
        const QSize preferred(622, 781);
        for (const QSize screenSize : {QSize(1024, 768), QSize(1280, 800), QSize(1600, 1000)}) {
            const QRect screen(QPoint(0, 0), screenSize);
            QRect centred(QPoint(0, 0), main);
            centred.moveCenter(screen.center());
            const simapp::Arrangement a = simapp::ArrangeBeside(centred, screen, preferred);
            const QString what =
                QStringLiteral("%1x%2").arg(screenSize.width()).arg(screenSize.height());
            QVERIFY2(screen.contains(a.main) && screen.contains(a.monitor), qPrintable(what));
            QCOMPARE(a.main.size(), main);
            QVERIFY2(!a.main.intersects(a.monitor), qPrintable(what));
            if (screenSize.width() >= main.width() + 8 + preferred.width()) {
                QCOMPARE(a.monitor.width(), preferred.width());
            }
            QVERIFY(a.monitor.width() >= 400 || a.monitor.height() >= preferred.height());
        }
    }

    void monitorIsPlacedBesideTheMainWindowNeverOverIt() {
        struct Case {
            QRect main;
            QRect screen;
            const char* side;
        } cases[] = {
            {{100, 100, 540, 330}, {0, 0, 1920, 1080}, "right"},
            {{400, 50, 540, 330}, {0, 0, 1000, 1200}, "below"},
            {{425, 370, 430, 280}, {0, 0, 1280, 1024}, "right"}, // shrunk to fit
            {{130, 160, 540, 330}, {0, 0, 800, 600}, "any"},
        };
        const QSize preferred(620, 760);
        for (const Case& c : cases) {
            const QRect place = simapp::PlaceBeside(c.main, c.screen, preferred);
            QVERIFY(!place.intersects(c.main));
            QVERIFY(c.screen.contains(place));
            QVERIFY(!place.isEmpty());
            if (QByteArray(c.side) == "right") {
                QVERIFY(place.left() > c.main.right());
            } else if (QByteArray(c.side) == "below") {
                QVERIFY(place.top() > c.main.bottom());
                QCOMPARE(place.size(), preferred);
            }
        }
    }
};

QTEST_MAIN(SimMonitorTest)
#include "SimMonitorTest.moc"
