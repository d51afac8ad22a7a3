// SPDX-License-Identifier: GPL-3.0-or-later
// A kernel stand-in's simulated chip kept in a state file between programs:
// DIR/NAME.hex under KORVEX_STANDIN_DIR, loaded when its device is first
// opened and saved when it is closed.
#pragma once

#include "AtomicFile.h"
#include "ChipState.h"
#include "DeviceTable.h"
#include "MemoryMap.h"
#include "SimulatedChip.h"
#include "SimulatedChipState.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace korvex::standin {

// The state file of the device named `name` ("parport0", "gpiochip0"); empty
// where no folder is given.
inline std::string StateFile(const std::string& name) {
    const char* dir = std::getenv("KORVEX_STANDIN_DIR");
    return dir != nullptr ? std::string(dir) + "/" + name + ".hex" : std::string();
}

// The chip becomes the device its file keeps, with its memories.
inline void LoadChip(const std::string& path, sim::SimulatedChip& chip) {
    if (path.empty() || !std::filesystem::exists(path)) {
        return;
    }
    std::ifstream in(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::string error;
    const auto state = ParseChipState(text, WindowDevice(), error);
    if (!state) {
        std::fprintf(stderr, "kernel stand-in: %s: %s\n", path.c_str(), error.c_str());
        std::_Exit(98);
    }
    const Device* device = state->deviceId ? IdentifyDevice(*state->deviceId) : nullptr;
    // A blank device ID word: the device that has none (as korvex-cli's sim:
    // keeps it), not the window's device.
    if (device == nullptr && state->deviceId == memory::kBlankWord) {
        device = DeviceWithoutId();
    }
    if (device != nullptr) {
        chip.SetSheet(*sim::FindSheet(device->name));
    }
    tools::Restore(chip, *state);
}

inline void SaveChip(const std::string& path, const sim::SimulatedChip& chip) {
    if (path.empty()) {
        return;
    }
    std::string error;
    auto file = platform::AtomicFile::Begin(path, error);
    if (!file || !file->Commit(FormatChipState(tools::ImageOf(chip)), error)) {
        std::fprintf(stderr, "kernel stand-in: cannot save %s: %s\n", path.c_str(), error.c_str());
    }
}

} // namespace korvex::standin
