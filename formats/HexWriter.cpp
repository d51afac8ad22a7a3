// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexWriter.h"

#include "MemoryMap.h"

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

constexpr uint8_t kDataRecord = 0x00;
constexpr uint8_t kExtendedLinearAddress = 0x04;

// The records of a file as they are written: the upper 16 bits of the byte
// address set by an extended linear address record whenever they change.
class Records {
public:
    Records() { Upper(0); }

    // The words of one memory as data records, word address `first` first; a
    // nothing (blank) ends a record, and so do a 16-byte boundary and a new
    // upper address.
    void Words(uint32_t first, const std::vector<std::optional<uint16_t>>& words) {
        for (std::size_t i = 0; i < words.size(); ++i) {
            const auto byteAddress = static_cast<uint32_t>((first + i) * 2);
            if (!words[i] || byteAddress % 16 == 0) {
                Flush();
            }
            if (words[i]) {
                if (bytes_.empty()) {
                    start_ = byteAddress;
                }
                bytes_.push_back(static_cast<uint8_t>(*words[i] & 0xFF));
                bytes_.push_back(static_cast<uint8_t>(*words[i] >> 8));
            }
        }
        Flush();
    }

    std::string End() { return text_ + ":00000001FF\n"; }

private:
    void Upper(uint32_t upper) {
        upper_ = upper;
        text_ += Record(0, kExtendedLinearAddress,
                        {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper & 0xFF)});
    }

    void Flush() {
        if (bytes_.empty()) {
            return;
        }
        if (start_ >> 16 != upper_) {
            Upper(start_ >> 16);
        }
        text_ += Record(static_cast<uint16_t>(start_ & 0xFFFF), kDataRecord, bytes_);
        bytes_.clear();
    }

    std::string text_;
    std::vector<uint8_t> bytes_;
    uint32_t start_ = 0;
    uint32_t upper_ = 0;
};

} // namespace

std::string WriteInhx32(const ChipImage& image, bool wholeConfigSpace, bool configurationWords) {
    Records records;
    std::vector<std::optional<uint16_t>> words;
    for (uint16_t w : image.program) {
        words.push_back(w != kBlankWord ? std::optional<uint16_t>(w) : std::nullopt);
    }
    records.Words(0, words);
    // The ID locations and the configuration words; the words between them
    // hold no memory of the file's (the device ID is the chip's own), and
    // calibration words after the configuration words are the factory's,
    // never programmed.
    const Device& device = *image.device;
    const uint16_t space = memory::ConfigSpace(device);
    const auto lastConfig =
        wholeConfigSpace ? static_cast<uint16_t>(space + memory::ConfigSpaceWords(device) - 1)
                         : memory::ConfigLast(device);
    words.assign(lastConfig - space + 1U, std::nullopt);
    for (uint16_t a = space; a <= lastConfig; ++a) {
        const uint16_t w = image.Config(a);
        const bool kept =
            wholeConfigSpace || a <= memory::IdLast(device) || a >= memory::ConfigFirst(device);
        // A configuration word is a setting, written blank or not.
        const bool setting =
            configurationWords && !wholeConfigSpace && a >= memory::ConfigFirst(device);
        if (kept && (w != kBlankWord || setting)) {
            words[a - space] = w;
        }
    }
    records.Words(space, words);
    words.clear();
    for (uint8_t b : image.eeprom) {
        words.push_back(b != kBlankByte ? std::optional<uint16_t>(b) : std::nullopt);
    }
    records.Words(memory::EepromFirst(device), words);
    return records.End();
}

} // namespace korvex
