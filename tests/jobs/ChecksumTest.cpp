// SPDX-License-Identifier: GPL-3.0-or-later
// Checksums as Microchip's tools show them: the blank chips' figures that
// public device data lists for each family, protected and not; and for every
// family and every protection its configuration word can set, a file's
// checksum equal to that of the chip programmed with it and read back, though
// the protected chip reads its protected words as zeros.
#include "Checksum.h"
#include "ChipJobs.h"
#include "Configuration.h"
#include "DeviceImage.h"
#include "HexText.h"
#include "ProgramJob.h"
#include "SimulatedBench.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>

namespace korvex {
namespace {

// The configuration words with the device's "Code protection" field set to
// `setting` (or blank without one).
std::vector<uint16_t> ConfigWith(const Device& device, const Setting* setting) {
    std::vector<uint16_t> words(device.configWords, memory::kBlankWord);
    for (const Field& field : device.family->fields) {
        if (setting != nullptr && std::strcmp(field.name, "Code protection") == 0) {
            words[field.word] =
                static_cast<uint16_t>((words[field.word] & ~field.mask) | setting->value);
        }
    }
    return words;
}

// Every program-protecting setting of the family that is defined for the device.
std::vector<const Setting*> ProtectingSettings(const Device& device) {
    std::vector<const Setting*> found;
    for (const Field& field : device.family->fields) {
        for (const Setting& s : field.settings) {
            if ((s.effects & setting::kProtectsProgram) != 0 &&
                (s.effects & setting::kMixed) == 0) {
                found.push_back(&s);
            }
        }
    }
    return found;
}

ChipImage BlankWithConfig(const Device& device, const std::vector<uint16_t>& words, uint16_t ids) {
    ChipImage image = ChipImage::BlankFor(device);
    for (std::size_t i = 0; i < words.size(); ++i) {
        image.Config(static_cast<uint16_t>(memory::ConfigFirst(device) + i)) = words[i];
    }
    for (uint16_t a = memory::IdFirst(device); a <= memory::IdLast(device); ++a) {
        image.Config(a) = static_cast<uint16_t>((ids >> (4 * (memory::IdLast(device) - a))) & 0xF);
    }
    return image;
}

// A blank chip's checksum, and one with 25E6H at the first and the last
// program address, unprotected and protected.
struct Figures {
    uint16_t blank;
    uint16_t ends25e6;
};
struct Listed {
    const char* device;
    Figures off;
    Figures all;
};

// A public programmer's device data, which takes them from Microchip's
// tables: with protection, the ID locations hold the unprotected checksum's
// nibbles, as Microchip's examples have it.
constexpr Listed kListed[] = {
    {"PIC16F877", {0x1BFF, 0xE7CD}, {0x27CE, 0xF39C}},
    {"PIC16F877A", {0x0FCF, 0xDB9D}, {0x1F9E, 0xEB6C}},
    {"PIC16F84A", {0x3BFF, 0x07CD}, {0x3C0E, 0x07DC}},
    {"PIC16F628A", {0x19FF, 0xE5CD}, {0x1BFE, 0xE7CC}},
    {"PIC16F88", {0x3002, 0xFBD0}, {0x5004, 0x1BD2}},
    {"PIC16F819", {0x37FF, 0x03CD}, {0x57FE, 0x23CC}},
    {"PIC16F887", {0x26FF, 0xF2CD}, {0x6DBE, 0x398C}},
};

TEST(Checksum, EveryFamilyGivesTheFiguresMicrochipLists) {
    for (const Listed& listed : kListed) {
        const Device& device = *FindDevice(listed.device);
        const std::vector<const Setting*> settings = ProtectingSettings(device);
        ASSERT_FALSE(settings.empty()) << listed.device;
        const Setting* all = settings.front(); // "all" comes first in each family
        for (const bool ends : {false, true}) {
            const uint16_t off = ends ? listed.off.ends25e6 : listed.off.blank;
            const uint16_t on = ends ? listed.all.ends25e6 : listed.all.blank;
            for (const Setting* protection : {static_cast<const Setting*>(nullptr), all}) {
                ChipImage image = BlankWithConfig(device, ConfigWith(device, protection), off);
                if (ends) {
                    image.program.front() = 0x25E6;
                    image.program.back() = 0x25E6;
                }
                EXPECT_EQ(HexH(ChecksumOf(image)), HexH(protection != nullptr ? on : off))
                    << listed.device << (protection != nullptr ? " protected" : "")
                    << (ends ? ", 25E6H at both ends" : ", blank");
            }
        }
    }
}

// The classic families added later and the enhanced mid-range: the figures
// of their documents' worked examples and tables (DS41620C Examples 7-1 to
// 7-4, DS41390 Example 7-1, DS41396A Table 6-1), and those a public
// programmer's device data lists from the tables of DS41191, DS41204,
// DS41237, DS41244, DS40245 and DS30034. Each is a chip whose first
// configuration word is `word` (the others blank), with `end` at address 0
// and at `last` (the table's "max address"; 0: the last program word) and
// the ID locations holding the nibbles of `ids`.
struct Example {
    const char* device;
    uint16_t word;
    uint16_t end; // 0: a blank chip
    uint16_t last;
    uint16_t ids;
    uint16_t checksum;
};
constexpr Example kExamples[] = {
    {"PIC16F1459", 0x3FFF, 0, 0, 0, 0x5EF2},
    {"PIC16LF1459", 0x3FFF, 0x00AA, 0, 0, 0xE048},
    {"PIC16F1459", 0x3F7F, 0, 0, 0x6712, 0xE584},
    {"PIC16LF1459", 0x3F7F, 0x00AA, 0, 0xE858, 0x66CA},
    {"PIC16F1827", 0x3FFF, 0, 0, 0, 0x6712},
    {"PIC12F615", 0x3FFF, 0, 0, 0, 0xFFFF},
    {"PIC12F615", 0x3FFF, 0x25E6, 0, 0, 0xCBCD},
    {"PIC12F615", 0x3FBF, 0, 0, 0xFFFF, 0x03BE},
    {"PIC12F615", 0x3FBF, 0x25E6, 0, 0xCBCD, 0xCF8C},
    {"PIC16F610", 0x3FFF, 0, 0, 0, 0xFFFF},
    {"PIC16F616", 0x3FFF, 0, 0, 0, 0xFBFF},
    {"PIC16F616", 0x3FFF, 0x25E6, 0, 0, 0xC7CD},
    // The table's protected 2K-word rows take the 1K-word parts' IDs.
    {"PIC16F616", 0x3FBF, 0, 0, 0xFFFF, 0x03BE},
    {"PIC16F616", 0x3FBF, 0x25E6, 0, 0xCBCD, 0xCF8C},
    // The OSCCAL word at 03FFH is past the table's max address, 03FEH.
    {"PIC12F629", 0x3FFF, 0, 0, 0, 0xBE00},
    {"PIC12F629", 0x3FFF, 0x25E6, 0x03FE, 0, 0x89CE},
    {"PIC12F629", 0x3F7F, 0, 0, 0xBE00, 0xBF7F},
    {"PIC12F629", 0x3F7F, 0x25E6, 0x03FE, 0x89CE, 0x8B4D},
    {"PIC12F683", 0x3FFF, 0, 0, 0, 0x07FF},
    {"PIC12F683", 0x3FFF, 0x25E6, 0, 0, 0xD3CD},
    {"PIC12F683", 0x3FBF, 0, 0, 0x07FF, 0x17BE},
    {"PIC12F683", 0x3FBF, 0x25E6, 0, 0xD3CD, 0xE38C},
    {"PIC16F636", 0x3FFF, 0, 0, 0, 0x17FF},
    {"PIC16F636", 0x3FFF, 0x25E6, 0, 0, 0xE3CD},
    {"PIC16F636", 0x3FBF, 0, 0, 0x17FF, 0x37BE},
    {"PIC16F636", 0x3FBF, 0x25E6, 0, 0xE3CD, 0x038C},
    {"PIC16F785", 0x3FFF, 0, 0, 0, 0x07FF},
    {"PIC16F785", 0x3FFF, 0x25E6, 0, 0, 0xD3CD},
    {"PIC16F785", 0x3F3F, 0, 0, 0x07FF, 0x173E},
    {"PIC16F785", 0x3F3F, 0x25E6, 0, 0xD3CD, 0xE30C},
    {"PIC16F917", 0x3FFF, 0, 0, 0, 0xFFFF},
    {"PIC16F917", 0x3FFF, 0x25E6, 0, 0, 0xCBCD},
    {"PIC16F917", 0x3FBF, 0, 0, 0xFFFF, 0x1FBE},
    {"PIC16F917", 0x3FBF, 0x25E6, 0, 0xCBCD, 0xEB8C},
    {"PIC16F716", 0x3FFF, 0, 0, 0, 0x18CF},
    {"PIC16F716", 0x3FFF, 0x25E6, 0, 0, 0xE49D},
    {"PIC16F716", 0x1FFF, 0, 0, 0x18CF, 0x199E},
    {"PIC16F716", 0x1FFF, 0x25E6, 0, 0xE49D, 0xE56C},
    {"PIC16F628", 0x3FFF, 0, 0, 0, 0x35FF},
    {"PIC16F628", 0x3FFF, 0x25E6, 0, 0, 0x01CD},
    {"PIC16F628", 0x03FF, 0, 0, 0x35FF, 0x37FE},
    {"PIC16F628", 0x03FF, 0x25E6, 0, 0x01CD, 0x03CC},
    {"PIC16F628", 0x2BFF, 0, 0, 0x35FF, 0x5BFE}, // 0400H-07FFH protected
    {"PIC16F628", 0x2BFF, 0x25E6, 0, 0x01CD, 0x0DB3},
    {"PIC16F628", 0x17FF, 0, 0, 0x35FF, 0x49FE}, // 0200H-07FFH protected
    {"PIC16F628", 0x17FF, 0x25E6, 0, 0x01CD, 0xFBB3},
};

TEST(Checksum, TheDocumentsExamplesGiveTheirFigures) {
    for (const Example& e : kExamples) {
        const Device& device = *FindDevice(e.device);
        std::vector<uint16_t> words(device.configWords, memory::kBlankWord);
        words[0] = e.word;
        ChipImage image = BlankWithConfig(device, words, e.ids);
        if (e.end != 0) {
            image.program.front() = e.end;
            image.program.at(e.last != 0 ? e.last : device.programWords - 1) = e.end;
        }
        EXPECT_EQ(HexH(ChecksumOf(image)), HexH(e.checksum))
            << e.device << " " << HexH(e.word) << " " << HexH(e.end);
    }
}

// The masks of the documents' tables that differ within a family.
TEST(Checksum, EachDeviceHasItsTablesMasks) {
    const struct {
        const char* device;
        uint16_t word1;
        uint16_t word2;
    } cases[] = {{"PIC12F1822", 0x3FFF, 0x3703}, {"PIC12LF1822", 0x3FFF, 0x3703},
                 {"PIC16F1823", 0x3FFF, 0x3713}, {"PIC16LF1829", 0x3FFF, 0x3713},
                 {"PIC16F1454", 0x3EFF, 0x3FF3}, {"PIC16F1459", 0x3EFF, 0x3FF3}};
    for (const auto& c : cases) {
        const Device& device = *FindDevice(c.device);
        EXPECT_EQ(HexH(ChecksumMask(device, 0)), HexH(c.word1)) << c.device;
        EXPECT_EQ(HexH(ChecksumMask(device, 1)), HexH(c.word2)) << c.device;
    }
}

// The PIC16F877's partial protections leave the protected words out only.
TEST(Checksum, PartialProtectionSumsTheWordsLeftReadable) {
    const Device& device = *FindDevice("PIC16F877");
    const struct {
        uint16_t cp;
        uint16_t blank;
    } cases[] = {{0x2020, 0x28EE}, {0x1010, 0x27DE}};
    for (const auto& c : cases) {
        std::vector<uint16_t> words{static_cast<uint16_t>((0x3BFF & ~0x3030) | c.cp)};
        EXPECT_EQ(HexH(ChecksumOf(BlankWithConfig(device, words, 0x1BFF))), HexH(c.blank));
    }
}

struct FamilyCase {
    const Device* device;
    const Setting* protection; // null: none
    // The file's configuration words with their unimplemented bits clear,
    // which the chip reads as set.
    bool bare = false;
};

std::vector<FamilyCase> EveryFamilyAndProtection() {
    std::vector<FamilyCase> cases;
    std::set<const Family*> seen;
    for (const Device& device : kDevices) {
        if (!seen.insert(device.family).second) {
            continue;
        }
        cases.push_back({&device, nullptr});
        cases.push_back({&device, nullptr, true});
        for (const Setting* s : ProtectingSettings(device)) {
            // A setting that protects nothing on this device of the family
            // (the PIC16F627's half of a 2K part) is not one of its protections.
            if (ProtectionOf(device, ConfigWith(device, s)).program) {
                cases.push_back({&device, s});
            }
        }
    }
    return cases;
}

class ChecksumAfterProgramming : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(ChecksumAfterProgramming, FileAndChipAgree) {
    const Device& device = *GetParam().device;
    jobs::DeviceImage file;
    const uint16_t last = static_cast<uint16_t>(device.programWords - 1);
    for (uint16_t a : {uint16_t{0}, uint16_t{1}, uint16_t{0x20}, static_cast<uint16_t>(last / 2),
                       static_cast<uint16_t>(last - 255), last}) {
        file.cells[a] = static_cast<uint16_t>(0x3400 | (a & 0xFF));
    }
    const uint16_t ids[] = {0x0001, 0x000A, 0x0007, 0x000C};
    for (uint16_t i = 0; i < 4; ++i) {
        file.cells[static_cast<uint16_t>(memory::IdFirst(device) + i)] = ids[i];
    }
    std::vector<uint16_t> words = ConfigWith(device, GetParam().protection);
    for (std::size_t i = 0; GetParam().bare && i < words.size(); ++i) {
        words[i] &= ReadBackMask(device, static_cast<uint16_t>(memory::ConfigFirst(device) + i));
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        file.cells[static_cast<uint16_t>(memory::ConfigFirst(device) + i)] = words[i];
    }
    testing::SimulatedBench bench(device);
    ASSERT_TRUE(jobs::ProgramChip(bench.link, device, file, bench.view).Succeeded());
    const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
    const bool protects = GetParam().protection != nullptr;
    ASSERT_EQ(read.result.outcome, protects ? jobs::Outcome::Protected : jobs::Outcome::Success);
    if (protects) {
        EXPECT_EQ(read.image.program[last], 0) << "the chip hides its protected words";
    }
    const uint16_t expected = ChecksumOf(jobs::ChipImageOf(file, device));
    EXPECT_EQ(HexH(ChecksumOf(read.image)), HexH(expected));
    // The protected rule adds the ID locations; the plain sum of what reads back does not.
    if (protects) {
        uint32_t plain = 0;
        for (uint16_t w : read.image.program) {
            plain += w;
        }
        for (std::size_t i = 0; i < words.size(); ++i) {
            plain += words[i] & ChecksumMask(device, i);
        }
        EXPECT_NE(static_cast<uint16_t>(plain), expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ChecksumAfterProgramming,
                         ::testing::ValuesIn(EveryFamilyAndProtection()),
                         [](const ::testing::TestParamInfo<FamilyCase>& info) {
                             std::string name = std::string(info.param.device->name) +
                                                (info.param.bare ? "_bare_" : "_") +
                                                std::to_string(info.index);
                             return name;
                         });

} // namespace
} // namespace korvex
