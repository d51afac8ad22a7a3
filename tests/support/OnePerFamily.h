// SPDX-License-Identifier: GPL-3.0-or-later
// A device of each family of the device table and a gpasm-built file for it
// (tests/fixtures, NAME.asm built into NAME-inhx32.hex): the table the
// end-to-end tests of each adapter run through. FamiliesWithoutAFile() names
// the families the table lacks, so a family added to the device table is
// missed here at once.
#pragma once

#include "DeviceTable.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace korvex::testing {

struct FamilyFile {
    const char* device;
    const char* fixture; // without -inhx32.hex
    friend void PrintTo(const FamilyFile& f, std::ostream* out) {
        *out << f.device << " " << f.fixture;
    }
};

inline const std::vector<FamilyFile>& OnePerFamily() {
    static const std::vector<FamilyFile> files = {
        // The first families: PIC16F87x, 87xA, 84A, 62xA, 87/88, 81x, 88x.
        {"PIC16F877", "eeprom"},
        {"PIC16F877A", "blinka"},
        {"PIC16F84A", "counter84a"},
        {"PIC16F628A", "serial628a"},
        {"PIC16F88", "adc88"},
        {"PIC16F819", "pwm819"},
        {"PIC16F887", "clock887"},
        // The rest of the classic mid-range.
        {"PIC12F675", "blink675"},
        {"PIC16F690", "pwm690"},
        {"PIC12F635", "wake635"},
        {"PIC16F616", "led616"},
        {"PIC16F785", "adc785"},
        {"PIC16F917", "lcd917"},
        {"PIC16F727", "cap727"},
        {"PIC16F77", "count77"},
        {"PIC16F716", "timer716"},
        {"PIC16F84", "count84"},
        {"PIC16F628", "serial628"},
        // The enhanced mid-range.
        {"PIC12F1822", "enh1822"},
        {"PIC16F1847", "enh1847"},
        {"PIC16F1509", "enh1509"},
        {"PIC16F1459", "enh1459"},
        {"PIC16F1519", "enh1519"},
        {"PIC12F1572", "enh1572"},
        {"PIC16F1619", "enh1619"},
        {"PIC16F1709", "enh1709"},
        {"PIC16F1719", "enh1719"},
        {"PIC16F1769", "enh1769"},
        {"PIC16F1779", "enh1779"},
        {"PIC16F1789", "enh1789"},
        {"PIC16F1939", "enh1939"},
    };
    return files;
}

// The families of the device table none of whose devices OnePerFamily has,
// each by its first device's name.
inline std::vector<std::string> FamiliesWithoutAFile() {
    std::vector<std::string> missing;
    for (const Device& device : kDevices) {
        const auto same = [&device](const Device& other) { return other.family == device.family; };
        if (&*std::find_if(std::begin(kDevices), std::end(kDevices), same) != &device) {
            continue; // the family was seen at its first device
        }
        const bool covered =
            std::any_of(OnePerFamily().begin(), OnePerFamily().end(), [&](const FamilyFile& f) {
                const Device* named = FindDevice(f.device);
                return named != nullptr && named->family == device.family;
            });
        if (!covered) {
            missing.push_back(device.name);
        }
    }
    return missing;
}

// The test name of a case: the device's name.
struct DeviceName {
    template <typename Info> std::string operator()(const Info& info) const {
        return info.param.device;
    }
};

} // namespace korvex::testing
