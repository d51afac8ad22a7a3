// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+C (SIGINT), SIGTERM and SIGHUP (the terminal closed) during a command:
// noted, not acted on at once, so that the port operation under way finishes
// and the job stops where the chip can be left safely. SIGHUP stays ignored
// under nohup. SIGXFSZ is ignored: a write past a file size limit fails and
// is reported like a full disk.
#pragma once

namespace korvex::cli {

// Installs the handlers for the rest of the process.
void CatchInterrupts();
// The signal that asked the command to stop, or 0.
int InterruptSignal();

} // namespace korvex::cli
