// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceTable.h"

#include <cctype>
#include <cstdio>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

namespace korvex {

const Device& WindowDevice() {
    static const Device& device = *FindDevice("PIC16F877");
    return device;
}

namespace {

bool Carries(uint16_t deviceIdWord, const Device& device, const Family* readAs) {
    return (readAs == nullptr || ReadAlike(*readAs, *device.family)) &&
           (deviceIdWord & static_cast<uint16_t>(~device.revisionMask & 0x3FFF)) == device.id;
}

} // namespace

bool ReadAlike(const Family& a, const Family& b) {
    const auto way = [](const Family& f) {
        return std::tuple(f.map.configSpace, f.map.deviceId, f.map.revisionId,
                          f.commands.loadConfiguration, f.commands.readProgram,
                          f.commands.increment, f.key.has_value());
    };
    return way(a) == way(b);
}

const Device* IdentifyDevice(uint16_t deviceIdWord, const Family* readAs) {
    for (const Device& device : kDevices) {
        if (Carries(deviceIdWord, device, readAs)) {
            return &device;
        }
    }
    return nullptr;
}

std::vector<const Device*> DevicesWithId(uint16_t deviceIdWord, const Family* readAs) {
    std::vector<const Device*> devices;
    for (const Device& device : kDevices) {
        if (Carries(deviceIdWord, device, readAs)) {
            devices.push_back(&device);
        }
    }
    return devices;
}

const Device* DeviceWithoutId() {
    for (const Device& device : kDevices) {
        if (!device.HasDeviceId()) {
            return &device;
        }
    }
    return nullptr;
}

const Device* FindDevice(std::string_view name) {
    if (name.size() > 32) {
        return nullptr;
    }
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

std::string DeviceList(const std::function<bool(const Device&)>& only) {
    std::vector<const char*> names;
    for (const Device& device : kDevices) {
        if (!only || only(device)) {
            names.push_back(device.name);
        }
    }
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        list += i == 0 ? "" : i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

std::string UnknownDeviceText(uint16_t deviceIdWord) {
    char id[8];
    std::snprintf(id, sizeof id, "%04XH", static_cast<unsigned>(deviceIdWord));
    return std::string("unknown device (device ID ") + id + "): it is none of the " +
           std::to_string(std::size(kDevices)) + " devices Korvex programs";
}

std::string DeviceNameError(std::string_view name) {
    return FindDevice(name) != nullptr
               ? std::string()
               : "unknown device " + std::string(name.substr(0, 32)) + " (" + DeviceList() + ")";
}

} // namespace korvex
