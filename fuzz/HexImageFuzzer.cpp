// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzing korvex-cli's reading of a HEX file: the input's first byte chooses a
// device of the table, the rest is the file, read with ReadIntelHex and built
// into the device's cells with BuildImage. Besides what the sanitizers find, it
// checks that a refusal always says why (and names a line the file has); that
// an image holds cells in the device's writable memories only, 14 bits in a
// word and 8 in an EEPROM byte, each built from the file's own bytes, and
// leaves none of the file's bytes out; and that the image written again with
// WriteInhx32 and read back gives the same cells.
#include "DeviceImage.h"
#include "DeviceTable.h"
#include "HexWriter.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <string>
#include <string_view>

using namespace korvex;
using memory::Region;

namespace {

[[noreturn]] void Fail(const char* what, unsigned address) {
    std::fprintf(stderr, "fuzz check failed: %s at %04XH\n", what, address);
    std::abort();
}

// As many lines as the text can have: every CR and LF ends one, and one more.
int32_t MostLines(std::string_view text) {
    int32_t ends = 1;
    for (char c : text) {
        ends += c == '\r' || c == '\n' ? 1 : 0;
    }
    return ends;
}

void CheckRefusal(const HexError& error, int32_t lines) {
    if (error.what.empty()) {
        Fail("a refusal without a reason", 0);
    }
    if (error.line < 0 || error.line > lines) {
        Fail("a refusal naming a line the file does not have", static_cast<unsigned>(error.line));
    }
}

void CheckImage(const HexData& data, const jobs::DeviceImage& image, const Device& device) {
    const auto byte = [&data](uint32_t at) -> int {
        const auto it = data.bytes.find(at);
        return it == data.bytes.end() ? -1 : it->second.value;
    };
    for (const auto& [address, value] : image.cells) {
        const Region region = memory::RegionOf(device, address);
        if (region != Region::Program && region != Region::Id && region != Region::Configuration &&
            region != Region::Eeprom) {
            Fail("a cell outside the device's writable memories", address);
        }
        if ((value & ~memory::CellMask(region)) != 0) {
            Fail("a cell wider than the chip's", address);
        }
        const int low = byte(2U * address);
        const int high = byte(2U * address + 1);
        if (region == Region::Eeprom
                ? low != value
                : low < 0 || high < 0 || ((high << 8 | low) & memory::kWordMask) != value) {
            Fail("a cell that is not the file's", address);
        }
    }
    for (const auto& [at, b] : data.bytes) {
        const auto word = static_cast<uint16_t>(at / 2);
        // The high byte of an EEPROM word is not the chip's; every other byte has its cell.
        const bool eepromHigh = memory::RegionOf(device, word) == Region::Eeprom && (at & 1U) != 0;
        if (!eepromHigh && image.cells.count(word) == 0) {
            Fail("a byte of the file left out of the image", at);
        }
    }
}

void CheckRewritten(const jobs::DeviceImage& image, const Device& device) {
    const std::string text = WriteInhx32(ChipImageOf(image, device));
    const HexReading again = ReadIntelHex(text);
    if (!again.data) {
        std::fprintf(stderr, "%s\n%s", again.error.Text().c_str(), text.c_str());
        Fail("the rewritten file cannot be read", 0);
    }
    const jobs::ImageBuilt rebuilt = jobs::BuildImage(*again.data, device);
    if (!rebuilt.image) {
        std::fprintf(stderr, "%s\n", rebuilt.error.Text().c_str());
        Fail("the rewritten file does not fit the device", 0);
    }
    // HexWriter leaves blank cells out: they are what an erase leaves. The
    // configuration words are written whatever they hold.
    std::map<uint16_t, uint16_t> written;
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        written[a] = memory::kBlankWord;
    }
    for (const auto& [address, value] : image.cells) {
        const Region region = memory::RegionOf(device, address);
        if (value != memory::BlankOf(region) || region == Region::Configuration) {
            written[address] = value;
        }
    }
    if (rebuilt.image->cells != written) {
        Fail("the rewritten file gives other cells", 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    const Device& device = kDevices[data[0] % std::size(kDevices)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    const int32_t lines = MostLines(text);
    const HexReading reading = ReadIntelHex(text);
    if (!reading.data) {
        CheckRefusal(reading.error, lines);
        return 0;
    }
    for (const auto& [at, b] : reading.data->bytes) {
        if (b.line < 1 || b.line > lines) {
            Fail("a byte from a line the file does not have", at);
        }
    }
    const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    if (!built.image) {
        CheckRefusal(built.error, lines);
        return 0;
    }
    CheckImage(*reading.data, *built.image, device);
    CheckRewritten(*built.image, device);
    return 0;
}
