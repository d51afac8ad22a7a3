// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileJobs.h"

#include "DeviceTable.h"

namespace korvex::jobs {

FileFit CheckFileFits(const HexData& data, const Device* named) {
    FileFit fit;
    if (named != nullptr) {
        const ImageBuilt built = BuildImage(data, *named);
        if (!built.image) {
            fit.refusal = built.error.Text();
        }
        return fit;
    }
    // Fits none: said for the device that takes the most of it (the file is
    // checked in address order; of equals, the largest), and that none takes all.
    std::optional<ImageBuilt> furthest;
    const Device* chosen = nullptr;
    for (const Device& device : kDevices) {
        ImageBuilt built = BuildImage(data, device);
        if (built.image) {
            return fit;
        }
        if (!furthest || built.failedAt > furthest->failedAt ||
            (built.failedAt == furthest->failedAt && device.programWords > chosen->programWords)) {
            furthest = std::move(built);
            chosen = &device;
        }
    }
    fit.fitsNone = furthest->error.Text() + "; it fits no device Korvex programs";
    return fit;
}

FileImage ImageOfFile(const HexData& data, const Device& device) {
    ImageBuilt built = BuildImage(data, device);
    FileImage file;
    if (!built.image) {
        file.error = built.error.Text();
        return file;
    }
    file.notes = std::move(built.notes);
    file.image = std::move(built.image);
    return file;
}

} // namespace korvex::jobs
