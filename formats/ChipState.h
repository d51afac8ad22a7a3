// SPDX-License-Identifier: GPL-3.0-or-later
// A simulated chip's contents kept in a file between commands: Intel HEX in the
// form `read` writes (INHX32), with the device ID word too, so that the chip
// stays the device it was. One reader and one writer for every program that
// keeps a simulated chip (korvex-cli's sim:FILE, the kernel stand-in).
#pragma once

#include "ChipImage.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace korvex {

struct ChipState {
    std::optional<uint16_t> deviceId;
    std::map<uint16_t, uint16_t> words; // program memory and configuration space
    std::map<uint16_t, uint8_t> eeprom; // by the byte's address
};

// The file's cells, read as the device the file's device ID word names (the
// first device of the table whose map has a device ID there and holds every
// cell of the file), or as
// `otherwise` when the file names none. Nothing, with the reason in `error`,
// when the text is not such a file or holds a cell the device does not have.
std::optional<ChipState> ParseChipState(std::string_view text, const Device& otherwise,
                                        std::string& error);

// The image with its device ID.
std::string FormatChipState(const ChipImage& image);

} // namespace korvex
