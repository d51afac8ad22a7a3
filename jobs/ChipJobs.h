// SPDX-License-Identifier: GPL-3.0-or-later
// The jobs that read a chip or change it without a file's image: verify it
// against an image, read it whole, erase it with a blank check, reset it, and
// identify it. Each expects the port acquired and the chip found (ChipCheck.h).
#pragma once

#include "ChipImage.h"
#include "ChipReads.h"
#include "Configuration.h"
#include "DeviceImage.h"
#include "JobResult.h"
#include "JobView.h"
#include "Link.h"

#include <vector>

namespace korvex::jobs {

// Every cell of the image read back and compared. Cells that the chip's
// configuration word protects read as zeros and cannot be verified: the job
// says so and does not count them as differences.
JobResult VerifyChip(Link& link, const Device& device, const DeviceImage& image,
                     uint16_t configurationWord, JobView& view);

struct ReadResult {
    JobResult result; // Protected when some of what was read is only zeros
    ChipImage image;
    Protection protection;
};
ReadResult ReadWholeChip(Link& link, const Device& device, JobView& view);

// The chip erase, then every erasable cell read back: the first that is not
// blank fails the job.
JobResult EraseWithBlankCheck(Link& link, const Device& device, JobView& view);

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
};
Identification IdentifyChip(Link& link, const Identity& identity);

} // namespace korvex::jobs
