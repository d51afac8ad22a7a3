// SPDX-License-Identifier: GPL-3.0-or-later
// A HEX text made into a device's image, and programmed into a simulated
// bench's chip over its link.
#pragma once

#include "DeviceImage.h"
#include "IntelHexReader.h"
#include "ProgramJob.h"
#include "SimulatedBench.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex::testing {

inline jobs::DeviceImage ImageOf(const std::string& text, const Device& device) {
    const HexReading reading = ReadIntelHex(text);
    EXPECT_TRUE(reading.data) << reading.error.Text();
    if (!reading.data) {
        return {};
    }
    jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    EXPECT_TRUE(built.image) << built.error.Text();
    return built.image.value_or(jobs::DeviceImage{});
}

inline jobs::JobResult Program(SimulatedBench& bench, const std::string& text) {
    const Device& device = *FindDevice(bench.chip.Sheet().name);
    return jobs::ProgramChip(bench.link, device, ImageOf(text, device), bench.view);
}

} // namespace korvex::testing
