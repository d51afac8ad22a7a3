// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs that read a chip or change it without a file's image: verify it
// against an image, read it whole, erase it with a blank check, reset it, and
// identify it. Each expects the port acquired and the chip found (ChipCheck.h).
#pragma once

#include "CalibrationLog.h"
#include "ChipImage.h"
#include "ChipReads.h"
#include "Configuration.h"
#include "DeviceImage.h"
#include "JobResult.h"
#include "JobView.h"
#include "Link.h"
#include "ProgramJob.h"

#include <optional>
#include <vector>

namespace korvex::jobs {

// Every cell of the image read back and compared. Cells that the chip's
// configuration word protects read as zeros and cannot be verified: the job
// says so and does not count them as differences. The OSCCAL word and the
// band-gap bits are the chip's own and are not compared, with a note, unless
// the choice is the file's.
JobResult VerifyChip(Link& link, const Device& device, const DeviceImage& image,
                     uint16_t configurationWord, JobView& view, const OsccalChoice& osccal = {});

struct ReadResult {
    JobResult result; // Protected when some of what was read is only zeros
    ChipImage image;
    Protection protection;
};
// The factory's values it read are logged (null: the user's log); a log that
// cannot be written is a note.
ReadResult ReadWholeChip(Link& link, const Device& device, JobView& view,
                         const CalibrationLog* log = nullptr);

// The chip erase, then every erasable cell read back: the first that is not
// blank fails the job. A device with factory values to keep (or with the data
// EEPROM kept) is erased as a program of nothing (EraseKeeping).
JobResult EraseWithBlankCheck(Link& link, const Device& device, JobView& view,
                              const ProgramChoices& choices = {});

// The target through reset into running.
JobResult ResetChip(Link& link);

struct Identification {
    JobResult result;
    const Device* device = nullptr;
    uint16_t deviceId = 0;
    std::vector<uint16_t> configurationWords; // from the first
    std::vector<uint16_t> calibrationWords;   // after them: the factory's values
    std::vector<ConfigField> fields;
    Protection protection;
    // The factory calibration values read, and the last logged before them.
    FactoryValues factory;
    std::optional<LoggedValues> lastLogged;
    std::string logError; // the values could not be logged: why
};
// ", which a PIC16F636 shares: the device as named" where another device has
// the same device ID; empty otherwise.
std::string SharedWith(const Device& device, uint16_t deviceIdWord);

// `known`: the device found (a device without a device ID, or one named of two
// that share one); null: the device the ID names.
Identification IdentifyChip(Link& link, const Identity& identity, const Device* known = nullptr,
                            const CalibrationLog* log = nullptr);

} // namespace korvex::jobs
