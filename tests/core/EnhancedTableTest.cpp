// SPDX-License-Identifier: GPL-3.0-or-later
// The enhanced mid-range's rows against what stands apart from them: their IDs
// do not overlap any device identified alike, and each row's configuration
// bits and fields against gputils' processor headers, read here on their own
// (the bits any option symbol clears are the bits the row implements; every
// option value decodes to a setting the row's family defines).
#include "Configuration.h"
#include "DeviceTable.h"
#include "EnhancedDevices.h"
#include "MemoryMap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

namespace korvex {
namespace {

using testing::EnhancedDevices;

// Every ID word a device answers with, each revision included, names it and
// no other device read alike; the classic and the enhanced families are two
// kinds, each with its own map.
TEST(EnhancedTable, EachIdWordNamesOneDeviceOfItsKind) {
    for (const Device* device : EnhancedDevices()) {
        for (uint16_t revision = 0; revision <= device->revisionMask; ++revision) {
            const auto word = static_cast<uint16_t>(device->id | revision);
            EXPECT_EQ(IdentifyDevice(word, device->family), device) << device->name;
            EXPECT_EQ(device->Revision(word, 0x2043), device->revisionMask != 0 ? revision : 0x43)
                << device->name;
        }
        if (device->revisionMask == 0) {
            // The whole word is the ID: a word one off names another device or none.
            const Device* other = IdentifyDevice(static_cast<uint16_t>(device->id ^ 1));
            EXPECT_NE(other, device) << device->name;
        }
        EXPECT_TRUE(ReadAlike(*device->family, *FindDevice("PIC16F1847")->family));
        EXPECT_FALSE(ReadAlike(*device->family, *FindDevice("PIC16F877")->family));
    }
    for (const Device& a : kDevices) {
        for (const Device& b : kDevices) {
            if (&a == &b || !ReadAlike(*a.family, *b.family)) {
                continue;
            }
            // Twins of one die (the PIC16F636 and 16F639) share their ID by
            // design: detection names both and asks which.
            if (a.id == b.id && a.family == b.family && a.programWords == b.programWords &&
                a.eepromBytes == b.eepromBytes) {
                continue;
            }
            const auto mask = static_cast<uint16_t>(~(a.revisionMask | b.revisionMask) & 0x3FFF);
            EXPECT_NE(a.id & mask, b.id & mask) << a.name << " and " << b.name;
        }
    }
}

TEST(EnhancedTable, TheMapAndTheKey) {
    const Device& d = *FindDevice("PIC16LF1789");
    EXPECT_EQ(memory::RegionOf(d, 0x3FFF), memory::Region::Program);
    EXPECT_EQ(memory::RegionOf(d, 0x4000), memory::Region::None);
    EXPECT_EQ(memory::RegionOf(d, 0x8003), memory::Region::Id);
    EXPECT_EQ(memory::RegionOf(d, 0x8004), memory::Region::None);
    EXPECT_EQ(memory::RegionOf(d, 0x8005), memory::Region::RevisionId);
    EXPECT_EQ(memory::RegionOf(d, 0x8006), memory::Region::DeviceId);
    EXPECT_EQ(memory::RegionOf(d, 0x8008), memory::Region::Configuration);
    EXPECT_EQ(memory::RegionOf(d, 0x8009), memory::Region::Calibration);
    EXPECT_EQ(memory::RegionOf(d, 0x8013), memory::Region::Calibration);
    EXPECT_EQ(memory::RegionOf(d, 0x8014), memory::Region::None);
    EXPECT_EQ(memory::RegionOf(d, 0xF0FF), memory::Region::Eeprom);
    EXPECT_EQ(memory::RegionOf(d, 0xF100), memory::Region::None);
    EXPECT_EQ(memory::RegionOf(*FindDevice("PIC16F1509"), 0xF000), memory::Region::None);
    EXPECT_EQ(memory::RegionOf(*FindDevice("PIC16F1619"), 0x8009), memory::Region::Configuration);
    const KeySequence& key = *d.family->key;
    EXPECT_EQ(key.key, 0x4D434850U); // "MCHP"
    EXPECT_EQ(key.bits, 32);
    EXPECT_FALSE(key.msbFirst);
    EXPECT_EQ(key.clocksAfter, 1);
}

struct Option {
    std::string field;
    uint16_t value;
};

// gputils' header of the device: each configuration word's option symbols
// (_FIELD_SETTING EQU H'....'), or nothing where gputils has no header.
std::map<int, std::vector<Option>> HeaderOptions(const Device& device) {
    std::string name = device.name + 3; // without "PIC"
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::ifstream in("/usr/share/gputils/header/p" + name + ".inc");
    std::map<int, std::vector<Option>> words;
    const std::regex section(R"(^;----- CONFIG(\d) Options)");
    const std::regex symbol(R"(^_(\w+)_[^_\s]+\s+EQU\s+H'([0-9A-Fa-f]+)')");
    int word = -1;
    std::string line;
    while (std::getline(in, line)) {
        std::smatch m;
        if (std::regex_search(line, m, section)) {
            word = std::stoi(m[1]) - 1;
        } else if (line.rfind(";-----", 0) == 0) {
            word = -1;
        } else if (word >= 0 && std::regex_search(line, m, symbol)) {
            words[word].push_back(
                {m[1], static_cast<uint16_t>(std::stoul(m[2], nullptr, 16) & 0x3FFF)});
        }
    }
    return words;
}

TEST(EnhancedTable, ConfigurationBitsAndFieldsAsGputilsHeadersGiveThem) {
    int checked = 0;
    for (const Device* device : EnhancedDevices()) {
        const auto options = HeaderOptions(*device);
        if (options.empty()) {
            continue; // gputils 1.4.0 lacks the PIC16F176X and 177X
        }
        ++checked;
        ASSERT_EQ(options.size(), device->configWords) << device->name;
        for (const auto& [word, list] : options) {
            const auto address = static_cast<uint16_t>(memory::ConfigFirst(*device) + word);
            uint16_t cleared = 0;
            for (const Option& option : list) {
                cleared = static_cast<uint16_t>(cleared | (~option.value & 0x3FFF));
                std::vector<uint16_t> words(device->configWords, 0x3FFF);
                words[word] = option.value;
                for (const ConfigField& field : DescribeConfiguration(*device, words)) {
                    EXPECT_EQ(field.setting.find("does not define"), std::string::npos)
                        << device->name << " " << option.field << " " << std::hex << option.value
                        << ": " << field.name;
                }
            }
            EXPECT_EQ(ReadBackMask(*device, address), cleared)
                << device->name << " CONFIG" << word + 1;
        }
        // Code protection and LVP, where the headers put them.
        const std::vector<uint16_t> protectedWords = {0x3F7F, 0x1FFF, 0x3FFF};
        EXPECT_TRUE(ProtectionOf(*device, protectedWords).program) << device->name;
        EXPECT_NE(EffectsOf(*device, protectedWords) & setting::kKeyRefused, 0) << device->name;
    }
    EXPECT_EQ(checked, 116); // every row but the PIC16F176X and 177X's 18
}

} // namespace
} // namespace korvex
