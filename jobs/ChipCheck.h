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
#include <string>
#include <vector>

namespace korvex::jobs {

struct ChipFound {
    std::optional<JobResult> failure; // set when the command must not go on
    const Device* device = nullptr;   // the device to work on
    Identity identity;
    std::vector<std::string> notes; // what could not be checked
};

// `named` null: the device the chip's ID names; where two devices share the
// ID, or the chip reads as a device without one would, the command stops and
// says to name it. With a device named, the ID must be that device's, unless
// `force`; a device without a device ID is taken as named (unless the ID
// names another device), with a note that a blank chip cannot be told from no
// chip. The port must be acquired. A failure keeps the identity read, where
// one was; its advice is in `words`.
ChipFound FindChip(Link& link, const Device* named, bool force,
                   const FrontEndWords& words = CommandLineWords());

} // namespace korvex::jobs
