// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryMap.h"

namespace korvex::memory {

Region RegionOf(const Device& device, uint16_t address) {
    if (address < device.programWords) {
        return Region::Program;
    }
    if (address >= kIdFirst && address < kIdFirst + kIdWords) {
        return Region::Id;
    }
    if (address == kDeviceId) {
        return Region::DeviceId;
    }
    if (address >= kConfigFirst && address <= ConfigLast(device)) {
        return Region::Configuration;
    }
    if (address > ConfigLast(device) && address <= ConfigLast(device) + device.calibrationWords) {
        return Region::Calibration;
    }
    if (address >= kEepromFirst && address <= EepromLast(device)) {
        return Region::Eeprom;
    }
    return Region::None;
}

} // namespace korvex::memory
