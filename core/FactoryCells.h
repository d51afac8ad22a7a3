// SPDX-License-Identifier: GPL-3.0-or-later
// Factory calibration that a family keeps in cells its bulk erase takes with
// everything else, as data (Family.h): an OSCCAL word in the last program word,
// which the firmware calls to fetch its oscillator's trim (a RETLW carrying the
// value), and factory bits in the first configuration word (the band-gap trim
// of the PIC12F629/675 and 16F630/676, Microchip DS41191). What a programmer
// must read before an erase and write back after it, and how it tells a value
// from an erased cell. The calibration words after the configuration words,
// which the erase spares, are the family's `calibration`. The jobs keep these
// cells (jobs/FactoryCalibration.h); the generic algorithm knows nothing of them.
#pragma once

#include <cstdint>

namespace korvex {

struct FactoryCells {
    bool osccal = false; // the last program word is the OSCCAL word
    // A RETLW k on the mid-range: 11 01xx kkkk kkkk.
    uint16_t retlwMask = 0x3C00;
    uint16_t retlw = 0x3400;
    uint16_t configBits = 0; // the first configuration word's factory bits; 0: none

    bool Any() const { return osccal || configBits != 0; }
    bool IsCalibrationValue(uint16_t word) const { return (word & retlwMask) == retlw; }
};

// The programming voltage a family takes where it is not the usual 12 to 13 V
// of the classic mid-range; zero where it is.
struct VoltageRange {
    uint16_t lowMv = 0;
    uint16_t highMv = 0;
    bool Narrow() const { return highMv != 0; }
};

} // namespace korvex
