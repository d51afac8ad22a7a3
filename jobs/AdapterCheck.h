// SPDX-License-Identifier: GPL-3.0-or-later
// Whether the adapter on the port is wired as the one the command drives: the
// cable check, and where the data line does not follow data out, the port's
// other pins it follows, which name the likely adapter; and whether the
// adapter can raise the programming voltage before the supply, for a device
// that needs it.
#pragma once

#include "Algorithm.h"
#include "Doctor.h"
#include "FrontEndWords.h"

#include <optional>
#include <string>

namespace korvex::jobs {

// CableCheck of CheckDataLine; a failure becomes "wrong adapter? ..." where
// the data line follows another pin of the port, or reads the opposite of
// data out as another adapter's polarity would, in the front end's `words`.
// The port must be acquired.
Check CheckCable(LineBackend& lines, const FrontEndWords& words = CommandLineWords());

// A note where the device needs Vpp before Vdd and the link's adapter cannot
// switch Vdd apart; nothing otherwise.
std::optional<Check> PowerOrderCheck(Link& link, const Device& device);
// The same where no chip answers and no device was named: every device that
// needs Vpp first, when the adapter cannot give it.
std::optional<Check> PowerOrderCheckOfAll(Link& link);

// Why the link's adapter cannot bring `named` (or, null, any device) into
// programming mode: it has no programming voltage and the device takes no
// low-voltage key, or no mclr line to send it with. Nothing where it can.
std::optional<std::string> CannotEnter(Link& link, const Device* named);

// A note where the device is entered by a programming voltage that its family
// takes only up to a limit below the classic parts' 12-13 V (the PIC16F72X
// and the enhanced mid-range: 8.0 to 9.0 V); nothing otherwise.
std::optional<Check> ProgrammingVoltageCheck(Link& link, const Device& device);
// How the link enters the device's programming mode, in a word: "hv" or "lv".
const char* EntryName(Link& link, const Device& device);

} // namespace korvex::jobs
