// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceImage.h"
#include "HexText.h"

#include <cstdio>

namespace korvex::jobs {

namespace {

using memory::Region;

// Why nothing may be written at the word address, for a device.
std::string Outside(const Device& device, uint32_t byteAddress, uint32_t word, Region region) {
    const std::string at = "byte address " + HexH(byteAddress) + " (word " + HexH(word) + ")";
    switch (region) {
    case Region::DeviceId:
        return at + " is the device ID, which is the chip's own and cannot be written";
    case Region::RevisionId:
        return at + " is the revision ID, which is the chip's own and cannot be written";
    case Region::Calibration:
        return at + " is a calibration word, which holds the chip's factory values and is "
                    "never written";
    default:
        break;
    }
    // Appended piece by piece: one long chain of + makes gcc 12 warn of an
    // overlap that is not there (-Wrestrict).
    std::string text = at;
    text += " lies outside the ";
    text += device.name;
    text += "'s memories (program 0000H-";
    text += HexH(device.programWords - 1U);
    text += ", IDs ";
    text += HexH(memory::IdFirst(device));
    text += '-';
    text += HexH(memory::IdLast(device));
    text += ", configuration ";
    text += HexH(memory::ConfigFirst(device));
    if (device.configWords > 1) {
        text += '-';
        text += HexH(memory::ConfigLast(device));
    }
    if (device.eepromBytes > 0) {
        text += ", EEPROM ";
        text += HexH(memory::EepromFirst(device));
        text += '-';
        text += HexH(memory::EepromLast(device));
    }
    text += ')';
    return text;
}

} // namespace

int32_t DeviceImage::Count(Region region, const Device& device) const {
    int32_t n = 0;
    for (const auto& [address, value] : cells) {
        n += memory::RegionOf(device, address) == region ? 1 : 0;
    }
    return n;
}

ImageBuilt BuildImage(const HexData& data, const Device& device) {
    ImageBuilt built;
    DeviceImage image;
    bool highBitsNoted = false;
    for (auto it = data.bytes.begin(); it != data.bytes.end(); ++it) {
        const uint32_t byteAddress = it->first;
        const uint32_t word = byteAddress / 2;
        const Region region =
            word <= 0xFFFF ? memory::RegionOf(device, static_cast<uint16_t>(word)) : Region::None;
        if (region == Region::None || region == Region::DeviceId || region == Region::RevisionId ||
            region == Region::Calibration) {
            built.error = {it->second.line, Outside(device, byteAddress, word, region)};
            built.failedAt = byteAddress;
            return built;
        }
        // The word's two bytes: this one and, when it is the low byte, the next.
        const bool low = (byteAddress & 1U) == 0;
        const auto next = std::next(it);
        const bool pair = low && next != data.bytes.end() && next->first == byteAddress + 1;
        const auto address = static_cast<uint16_t>(word);
        if (region == Region::Eeprom) {
            const uint8_t high = pair ? next->second.value : low ? 0 : it->second.value;
            if (high != 0) {
                built.notes.push_back("EEPROM cell " + HexH(address - memory::EepromFirst(device)) +
                                      " (line " +
                                      std::to_string(pair ? next->second.line : it->second.line) +
                                      "): the high byte " + HexH(high, 2) +
                                      (low ? " is not the chip's; only the low byte is written"
                                           : " is not the chip's, and the file gives no low "
                                             "byte: the cell is not written"));
            }
            if (low) {
                image.cells[address] = it->second.value;
            }
        } else {
            if (!pair) {
                built.error = {it->second.line, "the word at " + HexH(address) + " has only its " +
                                                    (low ? "low" : "high") +
                                                    " byte (byte address " + HexH(byteAddress) +
                                                    ")"};
                built.failedAt = byteAddress;
                return built;
            }
            const auto value = static_cast<uint16_t>(next->second.value * 256 + it->second.value);
            if ((value & ~memory::kWordMask) != 0 && !highBitsNoted) {
                built.notes.push_back("the file has words with bits 14-15 set (the first at " +
                                      HexH(address) + ", line " + std::to_string(it->second.line) +
                                      "); a word has 14 bits, so they are taken as their low 14");
                highBitsNoted = true;
            }
            image.cells[address] = static_cast<uint16_t>(value & memory::kWordMask);
        }
        if (pair) {
            ++it;
        }
    }
    built.image = std::move(image);
    return built;
}

ChipImage ChipImageOf(const DeviceImage& image, const Device& device) {
    ChipImage chip = ChipImage::BlankFor(device);
    for (const auto& [address, value] : image.cells) {
        switch (memory::RegionOf(device, address)) {
        case Region::Program:
            chip.program[address] = value;
            break;
        case Region::Eeprom:
            chip.eeprom[address - memory::EepromFirst(device)] = static_cast<uint8_t>(value);
            break;
        default:
            chip.Config(address) = value;
            break;
        }
    }
    return chip;
}

} // namespace korvex::jobs
