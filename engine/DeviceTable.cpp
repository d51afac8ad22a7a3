// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceTable.h"

#include <cctype>
#include <string>

namespace korvex {

const Device* IdentifyDevice(uint16_t deviceIdWord) {
    for (const Device& device : kDevices) {
        if ((deviceIdWord & static_cast<uint16_t>(~device.revisionMask & 0x3FFF)) == device.id) {
            return &device;
        }
    }
    return nullptr;
}

const Device* FindDevice(std::string_view name) {
    std::string wanted;
    for (char c : name) {
        wanted += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    if (wanted.rfind("PIC", 0) != 0) {
        wanted = "PIC" + wanted;
    }
    for (const Device& device : kDevices) {
        if (wanted == device.name) {
            return &device;
        }
    }
    return nullptr;
}

std::string DeviceNameError(std::string_view name) {
    return FindDevice(name) != nullptr
               ? std::string()
               : "not a device of the PIC16F87x family: " + std::string(name);
}

} // namespace korvex
