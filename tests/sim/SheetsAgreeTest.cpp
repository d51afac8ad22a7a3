// SPDX-License-Identifier: GPL-3.0-or-later
// The simulated bench and the programmer describe the same devices and the
// same adapter from their own sources: here the two are compared, so that a
// wrong number on either side fails instead of being repeated on the other.
#include "AdapterWiring.h"
#include "ChipSheets.h"
#include "DeviceTable.h"
#include "Wiring.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

class EngineDevice : public ::testing::TestWithParam<Device> {};

TEST_P(EngineDevice, HasASheetOfTheSameNameThatAgrees) {
    const Device& device = GetParam();
    const sim::ChipSheet* sheet = sim::FindSheet(device.name);
    ASSERT_NE(sheet, nullptr) << "the simulated chip has no sheet for " << device.name;
    EXPECT_EQ(sheet->deviceId, device.id);
    EXPECT_EQ(sheet->family->revisionMask, device.revisionMask);
    EXPECT_EQ(sheet->programWords, device.programWords);
    EXPECT_EQ(sheet->eepromBytes, device.eepromBytes);
    EXPECT_EQ(sheet->family->latches, device.latches);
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
    expect(w.supply, sim::Register::Data, wiring::kDataOffset, wiring::kRunLine);
    expect(w.programmingVoltage, sim::Register::Data, wiring::kDataOffset,
           wiring::kProgrammingLine);
    expect(w.dataLow, sim::Register::Control, wiring::kControlOffset, wiring::kDataLineLow);
    expect(w.dataIn, sim::Register::Status, wiring::kStatusOffset, wiring::kDataLineIn);
    EXPECT_EQ(sim::kLpt1Base, wiring::kLpt1Base);
}

} // namespace
} // namespace korvex
