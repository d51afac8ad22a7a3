// SPDX-License-Identifier: GPL-3.0-or-later
// What a file asks a device to hold, checked against the device's memories
// before anything touches the chip: each word built from its two bytes (the
// low one at the even byte address), each cell in a region the device has.
#pragma once

#include "ChipImage.h"
#include "DeviceTable.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

struct DeviceImage {
    // By word address (EEPROM bytes at 2100H + their address, as a file places
    // them), in address order: program memory, ID locations, configuration
    // words, data EEPROM.
    std::map<uint16_t, uint16_t> cells;

    int32_t Count(memory::Region region, const Device& device) const;
};

struct ImageBuilt {
    std::optional<DeviceImage> image;
    HexError error;                 // when the file does not fit the device
    uint32_t failedAt = 0;          // and the byte address it stopped at
    std::vector<std::string> notes; // warnings on the way, each said once
};

// Program memory, the ID locations and the configuration words take a whole
// word of 14 bits (bits 14-15 are dropped, with a note); a word with one byte
// only is an error. A data EEPROM cell is the low byte of its word; a high
// byte other than 00H draws a note naming the cell. Anything outside the
// device's writable memories is refused, naming its address and line.
ImageBuilt BuildImage(const HexData& data, const Device& device);

// What a chip holds once it is programmed with the image: its cells, every
// other cell blank.
ChipImage ChipImageOf(const DeviceImage& image, const Device& device);

} // namespace korvex::jobs
