// SPDX-License-Identifier: GPL-3.0-or-later
// Programming some regions only: what each family can erase alone is written
// and the rest of the chip is left as it was; what it cannot is refused.
#include "Regions.h"
#include "ChipJobs.h"
#include "ProgramJob.h"
#include "SimulatedBench.h"

#include <gtest/gtest.h>

#include <set>

namespace korvex {
namespace {

using namespace jobs::region;

// The watchdog's bits in the first configuration word: the setting the two
// files differ in.
// The configuration word that holds the watchdog's enable bits, and those bits.
struct Watchdog {
    uint16_t address = 0;
    uint16_t mask = 0;
};

Watchdog WatchdogOf(const Device& device) {
    for (const Field& field : device.family->fields) {
        if (std::string(field.name) == "Watchdog timer") {
            return {static_cast<uint16_t>(memory::ConfigFirst(device) + field.word), field.mask};
        }
    }
    return {};
}

// A chip programmed whole first: program words, an ID location, the
// configuration word and data EEPROM bytes.
jobs::DeviceImage First(const Device& device) {
    jobs::DeviceImage image;
    image.cells[0x0000] = 0x2801;
    image.cells[0x0010] = 0x3001;
    image.cells[memory::IdFirst(device)] = 0x0001;
    image.cells[WatchdogOf(device).address] =
        static_cast<uint16_t>(memory::kBlankWord & ~WatchdogOf(device).mask); // the watchdog off
    if (device.eepromBytes > 0) {
        image.cells[memory::EepromFirst(device)] = 0x11;
        image.cells[static_cast<uint16_t>(memory::EepromFirst(device) + 1)] = 0x22;
    }
    return image;
}

// A second file for the same chip, every region different.
jobs::DeviceImage Second(const Device& device) {
    jobs::DeviceImage image;
    image.cells[0x0000] = 0x2802;
    image.cells[memory::IdFirst(device)] = 0x0002;
    image.cells[WatchdogOf(device).address] = memory::kBlankWord;
    if (device.eepromBytes > 0) {
        image.cells[memory::EepromFirst(device)] = 0x33;
    }
    return image;
}

TEST(Regions, EachFamilyWritesWhatItErasesAloneAndKeepsTheRest) {
    std::set<const Family*> seen;
    for (const Device& device : kDevices) {
        if (!seen.insert(device.family).second) {
            continue;
        }
        for (const uint8_t regions :
             {kProgram, kEeprom, uint8_t(kProgram | kEeprom), uint8_t(kProgram | kIds | kConfig)}) {
            const jobs::RegionPlan plan = jobs::PlanRegions(device, regions);
            if (plan.refusal) {
                // Only a family without the erase refuses these, or one whose
                // factory calibration a partial erase would not keep whole.
                EXPECT_TRUE(((regions & kProgram) != 0 && device.family->eraseProgram.empty()) ||
                            ((regions & kEeprom) != 0 && device.family->eraseData.empty()) ||
                            (device.family->factory.Any() && (regions & kConfig) == 0))
                    << device.name << " " << jobs::RegionsText(regions) << ": " << *plan.refusal;
                continue;
            }
            testing::SimulatedBench bench(device);
            const jobs::JobResult first =
                jobs::ProgramChip(bench.link, device, First(device), bench.view);
            ASSERT_TRUE(first.Succeeded()) << device.name << ": " << first.message;
            const jobs::DeviceImage only = jobs::OnlyRegions(Second(device), device, regions);
            const jobs::JobResult result =
                jobs::ProgramChip(bench.link, device, only, bench.view, plan.choices);
            ASSERT_TRUE(result.Succeeded()) << device.name << ": " << result.message;
            const ChipImage chip = jobs::ReadWholeChip(bench.link, device, bench.view).image;
            const ChipImage before = jobs::ChipImageOf(First(device), device);
            const ChipImage after = jobs::ChipImageOf(Second(device), device);
            const auto expect = [&](uint8_t region) -> const ChipImage& {
                return (regions & region) != 0 ? after : before;
            };
            const std::string what = std::string(device.name) + " " + jobs::RegionsText(regions);
            EXPECT_EQ(chip.program[0], expect(kProgram).program[0]) << what;
            EXPECT_EQ(chip.program[0x10], expect(kProgram).program[0x10]) << what;
            EXPECT_EQ(chip.Config(memory::IdFirst(device)),
                      expect(kIds).Config(memory::IdFirst(device)))
                << what;
            const Watchdog watchdog = WatchdogOf(device);
            ASSERT_NE(watchdog.mask, 0) << device.name;
            EXPECT_EQ(chip.Config(watchdog.address) & watchdog.mask,
                      expect(kConfig).Config(watchdog.address) & watchdog.mask)
                << what;
            if (device.eepromBytes > 0) {
                EXPECT_EQ(chip.eeprom[0], expect(kEeprom).eeprom[0]) << what;
                EXPECT_EQ(chip.eeprom[1], expect(kEeprom).eeprom[1]) << what;
            }
        }
    }
}

TEST(Regions, WhatNoFamilyErasesAloneIsRefused) {
    const Device& device = *FindDevice("PIC16F877");
    for (const uint8_t regions : {kIds, kConfig, uint8_t(kIds | kConfig), uint8_t(kProgram | kIds),
                                  uint8_t(kConfig | kEeprom)}) {
        const jobs::RegionPlan plan = jobs::PlanRegions(device, regions);
        ASSERT_TRUE(plan.refusal) << jobs::RegionsText(regions);
        EXPECT_EQ(*plan.refusal, "the PIC16F87X erases its ID locations and configuration words "
                                 "only together with program memory: give --region "
                                 "program,ids,config (with eeprom or without)");
    }
    std::string error;
    EXPECT_EQ(jobs::ParseRegions("program,eeprom", error), kProgram | kEeprom);
    EXPECT_FALSE(jobs::ParseRegions("program,", error));
    EXPECT_EQ(jobs::RegionsText(kProgram | kIds | kEeprom),
              "program memory, the ID locations and the data EEPROM");
}

} // namespace
} // namespace korvex
