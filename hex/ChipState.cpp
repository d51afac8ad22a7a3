// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipState.h"

#include "HexWriter.h"
#include "IntelHexReader.h"

namespace korvex {

std::optional<ChipState> ParseChipState(std::string_view text, std::string& error) {
    const HexReading reading = ReadIntelHex(text);
    if (!reading.data) {
        error = reading.error.Text();
        return std::nullopt;
    }
    ChipState state;
    const auto& bytes = reading.data->bytes;
    for (auto it = bytes.begin(); it != bytes.end(); ++it) {
        const uint32_t word = it->first / 2;
        if (word >= memory::kEepromFirst + memory::kEepromMostBytes || (it->first & 1U) != 0) {
            error = "line " + std::to_string(it->second.line) + ": no chip's cell lies there";
            return std::nullopt;
        }
        const auto next = std::next(it);
        const bool pair = next != bytes.end() && next->first == it->first + 1;
        const uint8_t high = pair ? next->second.value : 0;
        if (word >= memory::kEepromFirst) {
            state.eeprom[static_cast<uint16_t>(word - memory::kEepromFirst)] = it->second.value;
        } else if (!pair) {
            error = "line " + std::to_string(it->second.line) + ": a word with one byte";
            return std::nullopt;
        } else {
            const auto value =
                static_cast<uint16_t>((high * 256 + it->second.value) & memory::kWordMask);
            if (word == memory::kDeviceId) {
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
