// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a chip with an image already checked against its device: the
// chip erased, every cell written through the device's algorithm and read
// back, the target released to run at the end.
//
// After the erase every cell is blank, so the image's blank cells (3FFFH,
// FFH) are not written, only read back; a full-chip image read from a chip
// with little firmware then costs the time of its used words. On a device
// written one word at a time each word is read back at once; where words go
// through write latches, program memory is read back in one pass from a new
// entry into programming mode once it is written (a word can be read only
// when the counter is on it again). Then the ID locations and configuration
// words, then the data EEPROM, each read back at once.
//
// On the PIC16F87X it writes the words the window's Program writes, in the same
// order; the erase and the waits are the algorithm's own.
#pragma once

#include "DeviceImage.h"
#include "JobResult.h"
#include "JobView.h"
#include "ProgrammingAlgorithm.h"

namespace korvex::jobs {

JobResult ProgramChip(const ProgrammingAlgorithm& algorithm, ProgrammerState& state,
                      const DeviceImage& image, JobView& view);

} // namespace korvex::jobs
