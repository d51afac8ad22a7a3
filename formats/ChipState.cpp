// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipState.h"

#include "DeviceTable.h"
#include "HexWriter.h"
#include "IntelHexReader.h"

#include <algorithm>

namespace korvex {

namespace {

// The word at `word` of the file, when both its bytes are there.
std::optional<uint16_t> WordAt(const HexData& data, uint32_t word) {
    const auto low = data.bytes.find(2 * word);
    const auto high = data.bytes.find(2 * word + 1);
    if (low == data.bytes.end() || high == data.bytes.end()) {
        return std::nullopt;
    }
    return static_cast<uint16_t>((high->second.value * 256 + low->second.value) &
                                 memory::kWordMask);
}

// Whether the device has a cell at the word, in one of its memories or in its
// configuration space.
bool HasCell(const Device& device, uint32_t word) {
    const memory::Region region = word <= 0xFFFF
                                      ? memory::RegionOf(device, static_cast<uint16_t>(word))
                                      : memory::Region::None;
    return region != memory::Region::None ||
           (word >= memory::ConfigSpace(device) &&
            word < memory::ConfigSpace(device) + memory::ConfigSpaceWords(device));
}

// The device whose device ID the file holds where that device's map puts it,
// and whose memories hold every cell of the file: a larger chip's program
// word where a smaller map keeps its device ID (2006H on a 16K-word part) is
// firmware, not that map's ID.
const Device* DeviceOfFile(const HexData& data) {
    for (const Device& device : kDevices) {
        const auto id = WordAt(data, memory::DeviceIdAddress(device));
        if (!id || IdentifyDevice(*id, device.family) != &device) {
            continue;
        }
        const bool holdsAll = std::all_of(data.bytes.begin(), data.bytes.end(), [&](const auto& b) {
            return HasCell(device, b.first / 2);
        });
        if (holdsAll) {
            return &device;
        }
    }
    return nullptr;
}

} // namespace

std::optional<ChipState> ParseChipState(std::string_view text, const Device& otherwise,
                                        std::string& error) {
    const HexReading reading = ReadIntelHex(text);
    if (!reading.data) {
        error = reading.error.Text();
        return std::nullopt;
    }
    const Device* named = DeviceOfFile(*reading.data);
    const Device& device = named != nullptr ? *named : otherwise;
    ChipState state;
    const auto& bytes = reading.data->bytes;
    for (auto it = bytes.begin(); it != bytes.end(); ++it) {
        const uint32_t word = it->first / 2;
        if (!HasCell(device, word) || (it->first & 1U) != 0) {
            error = "line " + std::to_string(it->second.line) + ": no chip's cell lies there";
            return std::nullopt;
        }
        const memory::Region region = memory::RegionOf(device, static_cast<uint16_t>(word));
        const auto next = std::next(it);
        const bool pair = next != bytes.end() && next->first == it->first + 1;
        const uint8_t high = pair ? next->second.value : 0;
        if (region == memory::Region::Eeprom) {
            state.eeprom[static_cast<uint16_t>(word - memory::EepromFirst(device))] =
                it->second.value;
        } else if (!pair) {
            error = "line " + std::to_string(it->second.line) + ": a word with one byte";
            return std::nullopt;
        } else {
            const auto value =
                static_cast<uint16_t>((high * 256 + it->second.value) & memory::kWordMask);
            if (region == memory::Region::DeviceId) {
                state.deviceId = value;
            } else {
                state.words[static_cast<uint16_t>(word)] = value;
            }
        }
        if (pair) {
            ++it;
        }
    }
    return state;
}

std::string FormatChipState(const ChipImage& image) {
    return WriteInhx32(image, true);
}

} // namespace korvex
