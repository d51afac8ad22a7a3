// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-sim: Korvex with the simulated PIC16F877 behind LPT1 (LPT2 has nothing
// attached, like an empty port), and a window beside it that shows the chip.
#include "Application.h"
#include "PortLines.h"
#include "PreciseWaits.h"
#include "SimMonitor.h"
#include "SimWindows.h"
#include "Ukorvex.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>

namespace {

// A window manager frames the main window once it is mapped; wait briefly for
// that, so that the monitor can be placed beside the frame, not under it.
void WaitForTheFrame(QWidget* window) {
    QElapsedTimer waited;
    waited.start();
    const auto framed = [window] { return window->frameGeometry() != window->geometry(); };
    while (waited.elapsed() < 1500 && !framed() &&
           (waited.elapsed() < 300 || window->windowHandle() == nullptr ||
            !window->windowHandle()->isExposed())) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::sim::SimulatedChip chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::platform::ThreadScheduling scheduling;
    korvex::platform::PreciseWaits waits(&scheduling);
    korvex::sim::SimClock clock(&waits); // for a slow chip chosen in the Chip menu
    adapter.SetClock(&clock);
    korvex::ScopedPort installed(&adapter, &clock);
    korvex::ui::QtDialogs dialogs;
    korvex::simapp::SimMonitor* monitor = nullptr;
    return korvex::ui::RunApplication(
        dialogs,
        [&] {
            using korvex::ui::Form1;
            monitor = new korvex::simapp::SimMonitor(chip, adapter);
            korvex::simapp::ConnectMonitor(*Form1, *monitor);
            WaitForTheFrame(Form1);
            korvex::simapp::ArrangeWindows(*Form1, *monitor);
            // The keyboard stays with the main window, where the user works.
            monitor->setAttribute(Qt::WA_ShowWithoutActivating);
            monitor->show();
            WaitForTheFrame(monitor);
            korvex::simapp::ArrangeWindows(*Form1, *monitor); // with the monitor's own frame
            Form1->activateWindow();
        },
        [&] { delete monitor; });
}
