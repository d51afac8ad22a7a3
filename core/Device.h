// SPDX-License-Identifier: GPL-3.0-or-later
// A device as a programmer sees it: one row of the device table (DeviceTable.h),
// its family's description, and the pins of its package the programming lines
// reach.
#pragma once

#include "Family.h"

#include <array>
#include <cstdint>

namespace korvex {

// Where the programming lines reach a package, as its data sheet's pin diagram
// numbers them ("11 and 32" where a supply has two pins), with the pins' names.
struct Package {
    const char* mclr;
    const char* vdd;
    const char* pgm; // null: the device has no PGM pin
    const char* clock;
    const char* data;
    const char* pgmName = "RB3/PGM";
    const char* clockName = "RB6/PGC";
    const char* dataName = "RB7/PGD";
};

// The ID of a device that has no device ID word (the PIC16F84 without the A):
// no word read from a chip can match it.
inline constexpr uint16_t kNoDeviceId = 0xFFFF;

struct Device {
    const char* name;
    uint16_t id;           // the device ID word with the revision bits clear, or kNoDeviceId
    uint16_t revisionMask; // the revision bits of the device ID word
    uint16_t programWords;
    uint16_t eepromBytes;
    uint16_t latches;         // program-memory write latches: words written by one cycle
    uint8_t configWords;      // configuration words from the family's first
    uint8_t calibrationWords; // factory calibration words after them, never written
    const Family* family;
    const Package* package;
    // The bits each configuration word implements, where the devices of the
    // family differ (all 0: the family's `implemented`).
    std::array<uint16_t, 4> configBits{};
    // The masks its configuration words enter the checksum with, where its
    // family's document lists others for it than for the family (all 0: the
    // family's ChecksumRule).
    std::array<uint16_t, 4> checksumMask{};

    bool HasDeviceId() const { return id != kNoDeviceId; }
    // The silicon revision: the revision bits of the device ID word, or, for a
    // device whose ID word is all ID (revisionMask 0), the family's revision
    // word.
    uint16_t Revision(uint16_t deviceIdWord, uint16_t revisionWord = 0) const {
        return revisionMask != 0 ? static_cast<uint16_t>(deviceIdWord & revisionMask)
                                 : static_cast<uint16_t>(revisionWord & family->map.revisionIdMask);
    }
};

} // namespace korvex
