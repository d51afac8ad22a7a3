// SPDX-License-Identifier: GPL-3.0-or-later
// The enhanced mid-range's rows of the device table: those whose family
// takes the low-voltage key.
#pragma once

#include "DeviceTable.h"

#include <vector>

namespace korvex::testing {

inline std::vector<const Device*> EnhancedDevices() {
    std::vector<const Device*> devices;
    for (const Device& device : kDevices) {
        if (device.family->key) {
            devices.push_back(&device);
        }
    }
    return devices;
}

} // namespace korvex::testing
