// Korvex: the programmer's window, with the simulated PIC16F877 behind LPT1.
#include "Application.h"
#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"
#include "SystemWaits.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::sim::SimulatedPic16F877 chip;
    korvex::sim::SimulatedAdapter adapter(chip);
    korvex::SystemWaits waits;
    korvex::ScopedPort installed(&adapter, &waits);
    korvex::ui::QtDialogs dialogs;
    return korvex::ui::RunApplication(dialogs);
}
