// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetPins.h"

#include <cstring>

namespace korvex::jobs {

namespace {

struct Package {
    const char* devices[4];
    const char* mclr;
    const char* vdd;
    const char* pgm;
    const char* clock;
    const char* data;
};

constexpr Package kPackages[] = {
    {{"PIC16F873", "PIC16F876", "PIC16F873A", "PIC16F876A"}, "1", "20", "24", "27", "28"},
    {{"PIC16F874", "PIC16F877", "PIC16F874A", "PIC16F877A"}, "1", "11 and 32", "36", "39", "40"},
};

const Package* PackageOf(const Device& device) {
    for (const Package& package : kPackages) {
        for (const char* name : package.devices) {
            if (std::strcmp(name, device.name) == 0) {
                return &package;
            }
        }
    }
    return nullptr;
}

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
    const Package* p = PackageOf(device);
    const auto pins = [p](const char* Package::*field) {
        return p != nullptr ? p->*field : nullptr;
    };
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
        return {On("MCLR", pins(&Package::mclr), device), "about 13 V", "about 0 V"};
    case Line::Pgm:
        return {On("RB3/PGM", pins(&Package::pgm), device), high, low};
    case Line::Clock:
        return {On("RB6/PGC", pins(&Package::clock), device), high, low};
    case Line::DataOut:
        return {On("RB7/PGD", pins(&Package::data), device), "high (about 5 V, from its pull-up)",
                low};
    case Line::DataDirection:
        return {"the adapter's data buffer (the PC drives RB7/PGD while it is on)", high, low};
    case Line::DataIn:
        break;
    }
    return {On("RB7/PGD", pins(&Package::data), device), high, low};
}

} // namespace korvex::jobs
