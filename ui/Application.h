// SPDX-License-Identifier: GPL-3.0-or-later
// Starting the application: the three windows in their order, then the event loop.
#pragma once

#include "UserDialogs.h"

#include <functional>

namespace korvex::ui {

// Creates Form1 (which writes the start-up value to the port), then Form3, then
// Form2; shows the main window and runs the event loop until it closes. The port
// backend and waiting service must be installed before. `started` runs once the
// windows exist, `ending` before they are destroyed.
int RunApplication(UserDialogs& dialogs, const std::function<void()>& started = {},
                   const std::function<void()>& ending = {});

// Destroys the three windows and clears their references.
void DestroyForms();
// Creates them without showing anything (for RunApplication and tests).
void CreateForms(UserDialogs& dialogs);

} // namespace korvex::ui
