// SPDX-License-Identifier: GPL-3.0-or-later
// A read file of a chip beside the file that was programmed into it, as an
// independent reader reads both: the read holds what the file asks for, and
// of what the chip keeps of its own (the OSCCAL word and band-gap bits of the
// PIC12F629 family, which a file leaves to the chip) the chip's values, as
// the simulated chip's state file holds them. Calibration words after the
// configuration words are never in a read file, so the file's cells compare
// whole.
#pragma once

#include "DeviceTable.h"
#include "MemoryMap.h"
#include "ReferenceHex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace korvex::testing {

// `read`: the read file; `file`: the file programmed; `chip`: the simulated
// chip's state after the read.
inline void ExpectReadHolds(const Device& device, const std::string& read, const std::string& file,
                            const std::string& chip) {
    const uint32_t eepromFirst = memory::EepromFirst(device);
    std::map<uint32_t, uint16_t> got = CellsFrom(read, eepromFirst);
    const FactoryCells& factory = device.family->factory;
    if (factory.Any()) {
        const std::map<uint32_t, uint16_t> state = ReferenceWords(chip);
        const uint32_t config = memory::ConfigFirst(device);
        if (factory.osccal) {
            const uint32_t osccal = device.programWords - 1U;
            ASSERT_EQ(got.count(osccal), 1U) << "no OSCCAL word in " << read;
            EXPECT_EQ(got.at(osccal), state.at(osccal)) << "the chip's own OSCCAL word";
            EXPECT_TRUE(factory.IsCalibrationValue(got.at(osccal))) << std::hex << got.at(osccal);
            got.erase(osccal);
        }
        EXPECT_EQ(got[config] & factory.configBits, state.at(config) & factory.configBits)
            << "the chip's own factory bits";
        got[config] = static_cast<uint16_t>(got[config] | factory.configBits);
    }
    EXPECT_EQ(got, CellsFrom(file, eepromFirst));
}

} // namespace korvex::testing
