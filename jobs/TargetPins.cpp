// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetPins.h"

#include "DeviceNotes.h"

#include <cstring>

namespace korvex::jobs {

namespace {

std::string On(const char* name, const char* pins, const Device& device) {
    if (pins == nullptr) {
        return name;
    }
    const bool several = std::strchr(pins, ' ') != nullptr;
    return std::string(name) + " (pin" + (several ? "s " : " ") + pins + " of a " + device.name +
           ")";
}

} // namespace

TargetPin TargetPinOf(Line line, const Device& device) {
    const Package* p = device.package;
    const auto pins = [p](const char* Package::*field) {
        return p != nullptr ? p->*field : nullptr;
    };
    const Package names{};
    const Package& named = p != nullptr ? *p : names;
    const std::string high = "high (about 5 V)";
    const std::string low = "low (0 V)";
    switch (line) {
    case Line::Run:
        return {On("VDD", pins(&Package::vdd), device) + " and " +
                    On("MCLR", pins(&Package::mclr), device),
                "about 5 V", "about 0 V"};
    case Line::Vdd:
        return {On("VDD", pins(&Package::vdd), device), "about 5 V", "about 0 V"};
    case Line::Vpp:
        // A narrow range says so: most adapters raise 13 V.
        return {On("MCLR", pins(&Package::mclr), device),
                ProgrammingVoltageText(device) + (device.family->vpp.Narrow() ? " (not 13 V)" : ""),
                "about 0 V"};
    case Line::Mclr:
        return {On("MCLR", pins(&Package::mclr), device), "low (0 V: held in reset)",
                "high (about 5 V, released)"};
    case Line::Pgm:
        if (p != nullptr && p->pgm == nullptr) {
            return {std::string("no pin: a ") + device.name +
                        " has no PGM pin, and the adapter's PGM is left unconnected",
                    high, low};
        }
        return {On(named.pgmName, pins(&Package::pgm), device), high, low};
    case Line::Clock:
        return {On(named.clockName, pins(&Package::clock), device), high, low};
    case Line::DataOut:
        return {On(named.dataName, pins(&Package::data), device),
                "high (about 5 V, from its pull-up)", low};
    case Line::DataDirection:
        return {std::string("the adapter's data buffer (the PC drives ") + named.dataName +
                    " while it is on)",
                high, low};
    case Line::DataIn:
        break;
    }
    return {On(named.dataName, pins(&Package::data), device), high, low};
}

} // namespace korvex::jobs
