// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceNotes.h"

#include <cstdio>

namespace korvex::jobs {

namespace {

std::string Volts(uint16_t millivolts) {
    char text[16];
    std::snprintf(text, sizeof text, "%.1f", millivolts / 1000.0);
    return text;
}

} // namespace

std::string ProgrammingVoltageText(const Device& device) {
    const VoltageRange& vpp = device.family->vpp;
    return vpp.Narrow() ? Volts(vpp.lowMv) + " to " + Volts(vpp.highMv) + " V" : "about 13 V";
}

std::vector<std::string> BenchNotes(const Device& device) {
    std::vector<std::string> notes;
    const Family& family = *device.family;
    if (family.holdPgmLow && device.package != nullptr && device.package->pgm != nullptr) {
        notes.push_back(std::string("an erased ") + device.name +
                        " has low-voltage programming on, which makes " + device.package->pgmName +
                        " (pin " + device.package->pgm +
                        ") its PGM pin: hold it low (a pull-down) while the chip is programmed, "
                        "or it can leave programming mode");
    }
    return notes;
}

} // namespace korvex::jobs
