// SPDX-License-Identifier: GPL-3.0-or-later
// Which GPIO chip and which of its lines an adapter means on this machine:
// the chip the port names (gpiochip0, a device's path, or a chip's label), or
// else the first of the adapter's chip labels that is here; and each line the
// adapter gives by name ("GPIO17") found among that chip's lines. Nothing is
// requested: `korvex-cli adapters` shows what is found, and GpioLines
// requests it.
#pragma once

#include "Adapter.h"
#include "GpioChip.h"

#include <memory>
#include <string>
#include <vector>

namespace korvex::platform {

struct GpioResolution {
    std::unique_ptr<GpioChip> chip;  // open, where the adapter could be resolved
    Adapter adapter;                 // every pin an offset, the names kept
    std::vector<GpioLineInfo> lines; // the chip's lines, by offset
    std::string error;               // why not, where `chip` is null

    // "gpiochip4 (pinctrl-rp1)"
    std::string ChipText() const;
    // "GPIO17 (line 17 of gpiochip4, header pin 11)"
    std::string Place(uint16_t offset) const;
    // Each of the adapter's lines where it was found: "vpp GPIO17 (line 17 of
    // gpiochip4, header pin 11)", in the order of the lines.
    std::vector<std::string> Found() const;
};

// `chip` as the port gives it: a name, a path or a label; empty for the
// adapter's own chips.
GpioResolution ResolveGpioAdapter(const std::string& chip, const Adapter& adapter);

// The GPIO chips' devices, /dev/gpiochipN in the order of N, links left out.
std::vector<std::string> GpioChipPaths();

// Why a chip's device could not be opened, with what to do.
std::string GpioOpenRefusal(const std::string& path, int error);

} // namespace korvex::platform
