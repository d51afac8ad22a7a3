// SPDX-License-Identifier: GPL-3.0-or-later
// What every command checks before it does its work: that a chip answers on
// the cable (the doctor's cable and chip checks, without its timing search),
// and that it is the device it is taken for.
#pragma once

#include "ChipReads.h"
#include "DeviceTable.h"
#include "FrontEndWords.h"
#include "JobResult.h"
#include "Link.h"

#include <optional>

namespace korvex::jobs {

struct ChipFound {
    std::optional<JobResult> failure; // set when the command must not go on
    const Device* device = nullptr;   // the device to work on
    Identity identity;
};

// `named` null: the device the chip's ID names. With a device named, the ID
// must name that one, unless `force`. The port must be acquired. A failure
// keeps the identity read, where one was; its advice is in `words`.
ChipFound FindChip(Link& link, const Device* named, bool force,
                   const FrontEndWords& words = CommandLineWords());

} // namespace korvex::jobs
