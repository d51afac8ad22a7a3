// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated bench and the programmer describe the same devices and the
// same adapter from their own sources: here the two are compared, so that a
// wrong number on either side fails instead of being repeated on the other.
#include "AdapterWiring.h"
#include "ChipSheets.h"
#include "Configuration.h"
#include "DeviceTable.h"
#include "MemoryMap.h"
#include "SimulatedChip.h"
#include "Wiring.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace korvex {
namespace {

class EngineDevice : public ::testing::TestWithParam<Device> {};

// The parameter is a copy: the table's own row is the one an algorithm is for.
const Device& RowOf(const Device& copy) {
    return *FindDevice(copy.name);
}

TEST_P(EngineDevice, HasASheetOfTheSameNameThatAgrees) {
    const Device& device = RowOf(GetParam());
    const sim::ChipSheet* sheet = sim::FindSheet(device.name);
    ASSERT_NE(sheet, nullptr) << "the simulated chip has no sheet for " << device.name;
    EXPECT_EQ(sheet->deviceId, device.id);
    EXPECT_EQ(sheet->family->revisionMask, device.revisionMask);
    EXPECT_EQ(sheet->programWords, device.programWords);
    EXPECT_EQ(sheet->eepromBytes, device.eepromBytes);
    EXPECT_EQ(sim::LatchesOf(*sheet), device.latches);
    EXPECT_EQ(sheet->family->configWords, device.configWords);
    EXPECT_EQ(sim::CalibrationWordsOf(*sheet), device.calibrationWords);
    // Where the chip keeps its configuration space and its revision.
    const sim::SimulatedChip chip(*sheet);
    EXPECT_EQ(chip.ConfigBase(), memory::ConfigSpace(device));
    EXPECT_EQ(chip.DeviceIdAddress(), memory::DeviceIdAddress(device));
    EXPECT_EQ(chip.ConfigWordAddress(), memory::ConfigFirst(device));
    // A revision word of its own where the ID word holds no revision bits.
    EXPECT_EQ(chip.RevisionAddress() != 0, device.HasDeviceId() && device.revisionMask == 0);
    // The bits of each configuration word the chip keeps are the bits the
    // programmer compares when it reads the word back.
    for (uint8_t i = 0; i < device.configWords; ++i) {
        EXPECT_EQ(sim::ConfigBitsOf(*sheet, i),
                  ReadBackMask(device, static_cast<uint16_t>(memory::ConfigFirst(device) + i)))
            << "configuration word " << i + 1;
    }
    // What the chip's protection hides is what the programmer expects hidden:
    // its all-protected word protects all of program memory and the EEPROM for
    // the programmer too, and a blank word nothing.
    const Protection all = ProtectionOf(device, sim::SimulatedChip(*sheet).ProtectedConfigWord());
    EXPECT_TRUE(all.program);
    EXPECT_EQ(all.eeprom, device.eepromBytes > 0);
    EXPECT_EQ(all.programFirst, 0);
    EXPECT_EQ(all.programLast, device.programWords - 1);
    EXPECT_FALSE(ProtectionOf(device, uint16_t{0x3FFF}).Any());
    // The factory's cells a bulk erase takes are where the programmer keeps
    // them, and a new chip holds a calibration value there, not an erased cell.
    const FactoryCells& factory = device.family->factory;
    EXPECT_EQ(sheet->family->osccal, factory.osccal);
    EXPECT_EQ(sheet->family->bandgapBits, factory.configBits);
    if (factory.osccal) {
        EXPECT_TRUE(factory.IsCalibrationValue(chip.Word(device.programWords - 1U)))
            << std::hex << chip.Word(device.programWords - 1U);
    }
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        EXPECT_NE(chip.Word(static_cast<uint16_t>(memory::CalibrationFirst(device) + i)), 0x3FFF);
    }
}

// The simulated chip of each device answers with its device ID and holds its
// sizes: what korvex-cli --device auto reads to choose the device.
// One without a device ID word reads 3FFFH there, which names no device; one
// whose ID another device shares is among the devices it names.
TEST_P(EngineDevice, ItsSimulatedChipIsIdentifiedAsIt) {
    const Device& device = RowOf(GetParam());
    const sim::SimulatedChip chip(*sim::FindSheet(device.name));
    const uint16_t id = chip.Word(memory::DeviceIdAddress(device));
    if (!device.HasDeviceId()) {
        EXPECT_EQ(id, 0x3FFF);
        EXPECT_TRUE(DevicesWithId(id).empty());
        return;
    }
    for (const uint16_t word : {id, static_cast<uint16_t>(id | device.revisionMask)}) {
        const std::vector<const Device*> named = DevicesWithId(word, device.family);
        EXPECT_NE(std::find(named.begin(), named.end(), &device), named.end()) << std::hex << word;
    }
    EXPECT_EQ(IdentifyDevice(id, device.family)->family, device.family);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, EngineDevice, ::testing::ValuesIn(kDevices),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AdapterWiring, TheSimulatedAdapterIsWiredAsTheProgrammerDrivesIt) {
    const sim::AdapterWiring& w = sim::kKorvexWiring;
    const auto expect = [](const sim::Line& line, sim::Register reg, uint16_t offset, uint8_t bit) {
        EXPECT_EQ(line.reg, reg);
        EXPECT_EQ(static_cast<uint16_t>(line.reg), offset);
        EXPECT_EQ(line.bit, bit);
        EXPECT_FALSE(line.whenClear);
    };
    expect(w.clock, sim::Register::Data, wiring::kDataOffset, wiring::kClockLine);
    expect(*w.supply, sim::Register::Data, wiring::kDataOffset, wiring::kRunLine);
    expect(*w.programmingVoltage, sim::Register::Data, wiring::kDataOffset,
           wiring::kProgrammingLine);
    expect(w.dataLow, sim::Register::Control, wiring::kControlOffset, wiring::kDataLineLow);
    expect(w.dataIn, sim::Register::Status, wiring::kStatusOffset, wiring::kDataLineIn);
    EXPECT_EQ(sim::kLpt1Base, wiring::kLpt1Base);
}

} // namespace
} // namespace korvex
