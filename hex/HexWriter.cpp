// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexWriter.h"

#include "WindowMemoryMap.h"

#include <cstdio>
#include <optional>
#include <vector>

namespace korvex {

namespace {

using memory::kBlankByte;
using memory::kBlankWord;

std::string Record(uint16_t byteAddress, uint8_t type, const std::vector<uint8_t>& bytes) {
    char field[8];
    std::string record = ":";
    unsigned sum =
        static_cast<unsigned>(bytes.size()) + (byteAddress >> 8) + (byteAddress & 0xFFU) + type;
    std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(bytes.size()));
    record += field;
    std::snprintf(field, sizeof field, "%04X", static_cast<unsigned>(byteAddress));
    record += field;
    std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(type));
    record += field;
    for (uint8_t b : bytes) {
        std::snprintf(field, sizeof field, "%02X", static_cast<unsigned>(b));
        record += field;
        sum += b;
    }
    std::snprintf(field, sizeof field, "%02X", (0x100 - (sum & 0xFFU)) & 0xFFU);
    return record + field + "\n";
}

// Writes the words of one memory as data records, word address `first` first;
// a nothing (blank) ends a record, and so does a 16-byte boundary.
void Words(std::string& text, uint16_t first, const std::vector<std::optional<uint16_t>>& words) {
    std::vector<uint8_t> bytes;
    uint16_t start = 0;
    const auto flush = [&] {
        if (!bytes.empty()) {
            text += Record(start, kDataRecord, bytes);
            bytes.clear();
        }
    };
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto byteAddress = static_cast<uint16_t>((first + i) * 2);
        if (!words[i] || byteAddress % 16 == 0) {
            flush();
        }
        if (words[i]) {
            if (bytes.empty()) {
                start = byteAddress;
            }
            bytes.push_back(static_cast<uint8_t>(*words[i] & 0xFF));
            bytes.push_back(static_cast<uint8_t>(*words[i] >> 8));
        }
    }
    flush();
}

} // namespace

std::string WriteInhx32(const ChipImage& image, bool wholeConfigSpace) {
    std::string text = Record(0, 0x04, {0x00, 0x00});
    std::vector<std::optional<uint16_t>> words;
    for (uint16_t w : image.program) {
        words.push_back(w != kBlankWord ? std::optional<uint16_t>(w) : std::nullopt);
    }
    Words(text, 0, words);
    // The ID locations and the configuration words; 2004H-2006H hold no memory
    // of the file's (the device ID is the chip's own), and calibration words
    // after the configuration words are the factory's, never programmed.
    const auto lastConfig =
        wholeConfigSpace
            ? static_cast<uint16_t>(memory::kConfigSpace + memory::kConfigSpaceWords - 1)
            : static_cast<uint16_t>(memory::kConfigFirst + image.configWords - 1);
    words.assign(lastConfig - memory::kConfigSpace + 1U, std::nullopt);
    for (uint16_t a = memory::kConfigSpace; a <= lastConfig; ++a) {
        const uint16_t w = image.Config(a);
        const bool kept = wholeConfigSpace || a < memory::kIdFirst + memory::kIdWords ||
                          a >= memory::kConfigFirst;
        const bool setting = !wholeConfigSpace && a >= memory::kConfigFirst;
        if (kept && (w != kBlankWord || setting)) {
            words[a - memory::kConfigSpace] = w;
        }
    }
    Words(text, memory::kConfigSpace, words);
    words.clear();
    for (uint8_t b : image.eeprom) {
        words.push_back(b != kBlankByte ? std::optional<uint16_t>(b) : std::nullopt);
    }
    Words(text, memory::kEepromFirst, words);
    return text + ":00000001FF\n";
}

} // namespace korvex
