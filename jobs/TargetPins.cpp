// SPDX-License-Identifier: GPL-3.0-or-later
#include "TargetPins.h"

#include <cstring>

namespace korvex::jobs {

namespace {

struct Package {
    const char* devices[5];
    const char* mclr;
    const char* vdd;
    const char* pgm; // null: the device has no PGM pin
    const char* clock;
    const char* data;
    const char* pgmName = "RB3/PGM";
    const char* clockName = "RB6/PGC";
    const char* dataName = "RB7/PGD";
};

constexpr Package kPackages[] = {
    {{"PIC16F873", "PIC16F876", "PIC16F873A", "PIC16F876A"}, "1", "20", "24", "27", "28"},
    {{"PIC16F874", "PIC16F877", "PIC16F874A", "PIC16F877A"}, "1", "11 and 32", "36", "39", "40"},
    {{"PIC16F882", "PIC16F883", "PIC16F886"},
     "1",
     "20",
     "24",
     "27",
     "28",
     "RB3/PGM",
     "RB6/ICSPCLK",
     "RB7/ICSPDAT"},
    {{"PIC16F884", "PIC16F887"},
     "1",
     "11 and 32",
     "36",
     "39",
     "40",
     "RB3/PGM",
     "RB6/ICSPCLK",
     "RB7/ICSPDAT"},
    {{"PIC16F84A"}, "4", "14", nullptr, "12", "13", "PGM", "RB6", "RB7"},
    {{"PIC16F627A", "PIC16F628A", "PIC16F648A"}, "4", "14", "10", "12", "13", "RB4/PGM"},
    {{"PIC16F87", "PIC16F88", "PIC16F818", "PIC16F819"}, "4", "14", "9", "12", "13"},
};

const Package* PackageOf(const Device& device) {
    for (const Package& package : kPackages) {
        for (const char* name : package.devices) {
            if (name != nullptr && std::strcmp(name, device.name) == 0) {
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
        return {On("MCLR", pins(&Package::mclr), device), "about 13 V", "about 0 V"};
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
