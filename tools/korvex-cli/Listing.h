// SPDX-License-Identifier: GPL-3.0-or-later
// The names a shell's completion offers for korvex-cli, from the program itself,
// so that the completion never lists a device, adapter or port the program
// would refuse: `korvex-cli --list devices|adapters|ports`, one name a line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvex::cli {

// The names of one listing (devices, adapters or ports), in the order a user
// meets them. Adapters are the built-in ones, then the user's own files.
// Ports are lpt1, lpt2, the ppdev devices that exist (/dev/parport0, ...) and
// sim. Empty for any other `what`.
std::vector<std::string> Listing(std::string_view what);

// Why `what` names no listing; empty when it names one.
std::string ListingError(std::string_view what);

} // namespace korvex::cli
