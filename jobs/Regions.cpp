// SPDX-License-Identifier: GPL-3.0-or-later
#include "Regions.h"

#include <algorithm>
#include <vector>

namespace korvex::jobs {

namespace {

using memory::Region;

struct Named {
    const char* word;
    uint8_t bit;
    const char* text;
};
constexpr Named kRegions[] = {{"program", region::kProgram, "program memory"},
                              {"ids", region::kIds, "the ID locations"},
                              {"config", region::kConfig, "the configuration words"},
                              {"eeprom", region::kEeprom, "the data EEPROM"}};

uint8_t RegionBit(Region region) {
    switch (region) {
    case Region::Program:
        return region::kProgram;
    case Region::Id:
        return region::kIds;
    case Region::Configuration:
        return region::kConfig;
    case Region::Eeprom:
        return region::kEeprom;
    default:
        return 0;
    }
}

} // namespace

std::optional<uint8_t> ParseRegions(const std::string& text, std::string& error) {
    uint8_t regions = 0;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        const std::string word = text.substr(at, end - at);
        at = end + 1;
        uint8_t bit = 0;
        for (const Named& named : kRegions) {
            if (word == named.word) {
                bit = named.bit;
            }
        }
        if (bit == 0) {
            error = "unknown region \"" + word.substr(0, 32) +
                    "\": the regions are program, ids, config and eeprom";
            return std::nullopt;
        }
        regions |= bit;
    }
    return regions;
}

std::string RegionsText(uint8_t regions) {
    std::vector<std::string> parts;
    for (const Named& named : kRegions) {
        if ((regions & named.bit) != 0) {
            parts.push_back(named.text);
        }
    }
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return text;
}

bool InRegions(const Device& device, uint16_t address, uint8_t regions) {
    return (RegionBit(memory::RegionOf(device, address)) & regions) != 0;
}

DeviceImage OnlyRegions(const DeviceImage& image, const Device& device, uint8_t regions) {
    DeviceImage only;
    for (const auto& [address, value] : image.cells) {
        if (InRegions(device, address, regions)) {
            only.cells.emplace(address, value);
        }
    }
    return only;
}

ChipImage BlankOutside(const ChipImage& image, uint8_t regions) {
    ChipImage only = image;
    const Device& device = *image.device;
    if ((regions & region::kProgram) == 0) {
        only.program.assign(only.program.size(), memory::kBlankWord);
    }
    if ((regions & region::kEeprom) == 0) {
        only.eeprom.assign(only.eeprom.size(), memory::kBlankByte);
    }
    for (uint16_t a = memory::IdFirst(device); a <= memory::ConfigLast(device); ++a) {
        const Region r = memory::RegionOf(device, a);
        if ((r == Region::Id || r == Region::Configuration) && !InRegions(device, a, regions)) {
            only.Config(a) = memory::kBlankWord;
        }
    }
    return only;
}

RegionPlan PlanRegions(const Device& device, uint8_t regions) {
    RegionPlan plan;
    const Family& family = *device.family;
    const bool eeprom = (regions & region::kEeprom) != 0 && device.eepromBytes > 0;
    const uint8_t settings = regions & (region::kIds | region::kConfig);
    if (settings != 0) {
        if (settings != (region::kIds | region::kConfig) || (regions & region::kProgram) == 0) {
            plan.refusal = std::string("the ") + family.name +
                           " erases its ID locations and configuration words only together "
                           "with program memory: give --region program,ids,config (with "
                           "eeprom or without)";
            return plan;
        }
        plan.choices.keepEeprom = !eeprom && device.eepromBytes > 0;
        return plan; // the chip erase, the data EEPROM kept where it is not given
    }
    if (family.factory.Any()) {
        // Erasing one memory alone would leave the factory's cells half kept:
        // the OSCCAL word goes with program memory, the band-gap bits stay in a
        // configuration word that is not rewritten.
        plan.refusal = std::string("the ") + family.name +
                       " keeps its factory calibration only when the whole chip is "
                       "programmed: give --region program,ids,config (with eeprom or "
                       "without), or leave --region out";
        return plan;
    }
    if ((regions & region::kProgram) != 0 && family.eraseProgram.empty()) {
        plan.refusal = std::string("the ") + family.name +
                       " cannot erase program memory alone: give --region program,ids,config";
        return plan;
    }
    if (eeprom && family.eraseData.empty()) {
        plan.refusal = std::string("the ") + family.name +
                       " cannot erase its data EEPROM alone: leave eeprom out of --region, or "
                       "--region out";
        return plan;
    }
    plan.choices.programAlone = (regions & region::kProgram) != 0;
    plan.choices.eepromAlone = eeprom;
    if (!plan.choices.programAlone && !plan.choices.eepromAlone) {
        plan.refusal = std::string("the ") + device.name + " has no data EEPROM to program";
    }
    return plan;
}

} // namespace korvex::jobs
