// SPDX-License-Identifier: GPL-3.0-or-later
// What a user's file is checked for, by every front end the same way: before
// the port is touched, that it fits the device named (or, without one, some
// device Korvex programs); once the chip is found, its image for the chip's
// device, with the notes the reading made.
#pragma once

#include "DeviceImage.h"
#include "IntelHexReader.h"

#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

// The reasons and notes are the file's own ("line 3: ..."): a front end says
// which file they are of.
struct FileFit {
    // The file does not fit the device named: why. Nothing may touch the chip.
    std::optional<std::string> refusal;
    // Without a device named, the file fits none: why, for the device that takes
    // the most of it. The chip may be read to name it, never written.
    std::optional<std::string> fitsNone;
};
FileFit CheckFileFits(const HexData& data, const Device* named);

struct FileImage {
    std::optional<DeviceImage> image;
    std::string error;              // when it does not fit
    std::vector<std::string> notes; // "the high byte ..."
};
FileImage ImageOfFile(const HexData& data, const Device& device);

} // namespace korvex::jobs
