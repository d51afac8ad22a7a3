// SPDX-License-Identifier: GPL-3.0-or-later
// Korvex: the programmer's window on the machine's real parallel ports.
#include "Application.h"
#include "LinuxParallelPorts.h"
#include "PortLines.h"
#include "PreciseWaits.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    korvex::platform::RealLinuxSystem system;
    // Declared before the windows run, so it outlives them: the ports are given
    // back after the window's shut-down writes.
    korvex::platform::LinuxParallelPorts ports(system);
    korvex::platform::ThreadScheduling scheduling;
    korvex::platform::PreciseWaits waits(&scheduling);
    korvex::ScopedPort installed(&ports, &waits);
    korvex::ui::QtDialogs dialogs;
    return korvex::ui::RunApplication(dialogs);
}
