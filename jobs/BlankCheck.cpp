// SPDX-License-Identifier: GPL-3.0-or-later
#include "BlankCheck.h"

#include "Configuration.h"
#include "HexText.h"
#include "MemoryMap.h"

namespace korvex::jobs {

std::vector<CellRead> ErasableCells(const Device& device) {
    std::vector<CellRead> cells;
    for (uint16_t a = 0; a < device.programWords; ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = memory::IdFirst(device); a <= memory::IdLast(device); ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = 0; a < device.eepromBytes; ++a) {
        cells.push_back({static_cast<uint16_t>(memory::EepromFirst(device) + a)});
    }
    return cells;
}

uint16_t CellMaskOf(const Device& device, uint16_t address) {
    const memory::Region region = memory::RegionOf(device, address);
    return region == memory::Region::Configuration ? ReadBackMask(device, address)
                                                   : memory::CellMask(region);
}

std::optional<CellDifference> FirstNotBlank(const Device& device, std::span<const CellRead> cells) {
    for (const CellRead& cell : cells) {
        const uint16_t mask = CellMaskOf(device, cell.address);
        const uint16_t blank = memory::BlankOf(memory::RegionOf(device, cell.address));
        if (((cell.value ^ blank) & mask) != 0) {
            return CellDifference{cell.address, static_cast<uint16_t>(blank & mask),
                                  static_cast<uint16_t>(cell.value & mask)};
        }
    }
    return std::nullopt;
}

std::string NotBlankText(const CellDifference& cell) {
    return HexH(cell.address) + " reads " + HexH(cell.actual) + ", not " + HexH(cell.expected);
}

} // namespace korvex::jobs
