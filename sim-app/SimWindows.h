// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-sim's two windows together: the monitor follows every command of the
// main window and is brought up to date before each of its boxes; Tools >
// Show chip monitor brings it back once closed; and the two are placed side by
// side on the screen, the main window moved where that makes room.
#pragma once

class QAction;
class QWidget;

namespace korvex::ui {
class TForm1;
}

namespace korvex::simapp {

class SimMonitor;

// Returns the "Show chip monitor" item it adds to the Tools menu.
QAction* ConnectMonitor(ui::TForm1& form, SimMonitor& monitor);

// Once the main window is framed: the main window moved where the monitor
// would not fit whole beside it, the monitor placed beside it. Until the
// monitor is framed itself, its frame is taken to be as thick as the main
// window's: call it again once the monitor is on the screen.
void ArrangeWindows(QWidget& main, SimMonitor& monitor);

} // namespace korvex::simapp
