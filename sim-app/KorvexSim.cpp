// korvex-sim: Korvex with the simulated PIC16F877 behind LPT1 (LPT2 has nothing
// attached, like an empty port), and a window that shows the chip.
#include "Application.h"
#include "PreciseWaits.h"
#include "SimMonitor.h"
#include "Ukorvex.h"

#include <QApplication>
#include <QScreen>
#include <algorithm>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::sim::SimulatedPic16F877 chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::platform::PreciseWaits waits;
    korvex::ScopedPort installed(&adapter, &waits);
    korvex::ui::QtDialogs dialogs;
    korvex::simapp::SimMonitor* monitor = nullptr;
    return korvex::ui::RunApplication(
        dialogs,
        [&] {
            monitor = new korvex::simapp::SimMonitor(chip, adapter);
            korvex::ui::Form1->SetActivityListener([&] { monitor->Refresh(); });
            // Beside the main window where the screen has room, within the screen always.
            const QRect screen = korvex::ui::Form1->screen()->availableGeometry();
            QRect place(korvex::ui::Form1->frameGeometry().topRight() + QPoint(16, 0),
                        monitor->size().boundedTo(screen.size()));
            place.moveRight(std::min(place.right(), screen.right()));
            place.moveBottom(std::min(place.bottom(), screen.bottom()));
            monitor->setGeometry(place);
            monitor->show();
        },
        [&] { delete monitor; });
}
