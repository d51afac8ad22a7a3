// SPDX-License-Identifier: GPL-3.0-or-later
// The factory calibration a chip must never lose, for every front end: the
// OSCCAL word and band-gap bits of a family whose bulk erase takes them
// (FactoryCells, Family.h), and the calibration words after the configuration
// words, which the erase spares. Before anything is erased they are read and
// logged (CalibrationLog.h); the OSCCAL word must hold a calibration value (a
// RETLW) or the chip is refused, unless --osccal gives one; after the erase the
// OSCCAL word and band-gap bits are written back with the rest, and verified.
// A file's OSCCAL word and band-gap bits are not written over the chip's own
// unless asked (`--osccal file`). Verify leaves them out on the same terms;
// read writes them as they are.
#pragma once

#include "Algorithm.h"
#include "CalibrationLog.h"
#include "ChipImage.h"
#include "DeviceImage.h"

#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

// Where a program or an erase takes the OSCCAL word and the band-gap bits from.
struct OsccalChoice {
    enum class From : uint8_t {
        Chip,  // the chip's own, read before the erase (the default)
        File,  // the file's, where it sets them (--osccal file)
        Given, // `value` (--osccal 34XXH)
    };
    From from = From::Chip;
    uint16_t value = 0;
};

// Whether the device has factory values to keep: an OSCCAL word, band-gap
// bits or calibration words.
bool HasFactoryValues(const Device& device);
// The OSCCAL word's address, where the device has one.
std::optional<uint16_t> OsccalAddress(const Device& device);
// The bits of a configuration word that are the factory's at `address`: the
// band-gap bits of the first word, 0 elsewhere.
uint16_t FactoryBitsAt(const Device& device, uint16_t address);

// Read from the chip in one pass (the OSCCAL word, then the device ID, the
// first configuration word and the calibration words), or from a whole read.
FactoryValues ReadFactoryValues(Algorithm& algorithm);
FactoryValues FactoryValuesOf(const ChipImage& image);

// What a program or an erase writes back after the erase, what it says, or why
// it must not start.
struct FactoryPlan {
    std::optional<std::string> refusal;
    std::optional<uint16_t> osccal;  // the OSCCAL word to write
    std::optional<uint16_t> bandgap; // the factory bits to put in the first configuration word
    std::vector<std::string> notes;
    std::string kept; // "the factory's OSCCAL 3480H and band-gap bits 10"; empty: nothing written
    int32_t fileCellsIgnored = 0; // of the file's cells, those the chip's values replace
};
FactoryPlan PlanFactoryCells(const Device& device, const FactoryValues& read,
                             const OsccalChoice& choice, const DeviceImage& image,
                             const std::optional<LoggedValues>& logged, const std::string& logPath);

// The values in words, a line each, for id: the OSCCAL word, the band-gap
// bits, the last values logged for the device.
std::vector<std::string> DescribeFactoryValues(const Device& device, const FactoryValues& values,
                                               const std::optional<LoggedValues>& logged);

} // namespace korvex::jobs
