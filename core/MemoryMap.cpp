// SPDX-License-Identifier: GPL-3.0-or-later
#include "MemoryMap.h"

namespace korvex::memory {

Region RegionOf(const Device& device, uint16_t address) {
    if (address < device.programWords) {
        return Region::Program;
    }
    if (address >= IdFirst(device) && address <= IdLast(device)) {
        return Region::Id;
    }
    if (address == DeviceIdAddress(device)) {
        return Region::DeviceId;
    }
    if (RevisionIdAddress(device) != 0 && address == RevisionIdAddress(device)) {
        return Region::RevisionId;
    }
    if (address >= ConfigFirst(device) && address <= ConfigLast(device)) {
        return Region::Configuration;
    }
    if (address >= CalibrationFirst(device) &&
        address < CalibrationFirst(device) + device.calibrationWords) {
        return Region::Calibration;
    }
    if (device.eepromBytes > 0 && address >= EepromFirst(device) && address <= EepromLast(device)) {
        return Region::Eeprom;
    }
    return Region::None;
}

} // namespace korvex::memory
