// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a chip with an image already checked against its device: the
// chip erased, the erase checked, every cell written through the device's
// algorithm and read back, the configuration words last, the target released
// to run at the end.
//
// Before the first write: the notes the file's configuration words draw
// (ConfigurationNotes.h). With the data EEPROM kept, it is read first (a chip
// whose data EEPROM is protected cannot give it, and is left unchanged).
//
// After the erase, every erasable cell the file does not set is read back and
// must be blank: a chip that did not erase stops the job before anything is
// written, naming the first such cell. The image's blank cells (3FFFH, FFH)
// are not written, only read back; a full-chip image read from a chip with
// little firmware then costs the time of its used words.
//
// The order: the data EEPROM first (from the file, or the bytes kept), then
// program memory, then the ID locations and the configuration words. The
// configuration words come last because they can turn protection on: written
// earlier, a protected chip would read zeros for the cells still to be
// verified. On a device written one word at a time each word is read back at
// once; where words go through write latches, program memory is read back in
// one pass from a new entry into programming mode once it is written (a word
// can be read only when the counter is on it again).
//
// A job that ends early says what the chip holds.
#pragma once

#include "CalibrationLog.h"
#include "DeviceImage.h"
#include "FactoryCalibration.h"
#include "JobResult.h"
#include "JobView.h"
#include "Link.h"

namespace korvex::jobs {

struct ProgramChoices {
    // The data EEPROM as it was: read before the erase, written back and
    // verified; the file's data EEPROM bytes are not written (with a note).
    bool keepEeprom = false;
    // Where the OSCCAL word and band-gap bits come from (FactoryCalibration.h),
    // and the log their values are appended to before the erase (null: the
    // user's own).
    OsccalChoice osccal{};
    const CalibrationLog* log = nullptr;
    // In place of the chip erase, program memory or the data EEPROM (or both)
    // erased each alone by the family's own procedure: the ID locations and
    // configuration words, and a memory not erased, are left as they are. The
    // image then holds cells of the memories erased only.
    bool programAlone = false;
    bool eepromAlone = false;
};

JobResult ProgramChip(Link& link, const Device& device, const DeviceImage& image, JobView& view,
                      const ProgramChoices& choices = {});

// What a program leaves in the data EEPROM: "erased", "written" (erased, then
// the file's bytes) or "kept"; empty for a device without one.
const char* EepromAfter(const Device& device, const DeviceImage& image,
                        const ProgramChoices& choices);

// The chip erase with the data EEPROM kept (read first, written back and
// verified), every other erasable cell checked blank.
JobResult EraseKeepingEeprom(Link& link, const Device& device, JobView& view);
// The chip erase as a program of nothing: the data EEPROM kept where the
// choices say so, the factory calibration kept always, every other erasable
// cell checked blank.
JobResult EraseKeeping(Link& link, const Device& device, JobView& view,
                       const ProgramChoices& choices);

} // namespace korvex::jobs
