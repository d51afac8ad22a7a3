// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programming lines reach a device's package (the device row's
// Package), for the line test: the pin a line reaches and what a meter there
// should read.
#pragma once

#include "Adapter.h"
#include "DeviceTable.h"

#include <string>

namespace korvex::jobs {

// The device's pin a line reaches and what a meter there should read, active
// and inactive: "MCLR (pin 1 of a PIC16F877)". Without the device's pins, the
// pin's name alone ("MCLR").
struct TargetPin {
    std::string place;
    std::string active;   // "about 13 V"
    std::string inactive; // "about 0 V"
};
TargetPin TargetPinOf(Line line, const Device& device);

} // namespace korvex::jobs
