// SPDX-License-Identifier: GPL-3.0-or-later
// What every command checks before it does its work: that a chip answers on
// the cable (the doctor's cable and chip checks, without its timing search),
// and that it is the device it is taken for.
#pragma once

#include "ChipReads.h"
#include "DeviceTable.h"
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
// must name that one, unless `force`. The port must be acquired.
ChipFound FindChip(Link& link, const Device* named, bool force);

} // namespace korvex::jobs
