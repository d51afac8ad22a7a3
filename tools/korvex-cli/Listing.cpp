// SPDX-License-Identifier: GPL-3.0-or-later
#include "Listing.h"

#include "AdapterChoice.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

namespace korvex::cli {

namespace {

// /dev/parportN as ParsePort takes it: digits after "parport", nothing else.
bool IsParportName(std::string_view name) {
    constexpr std::string_view prefix = "parport";
    return name.size() > prefix.size() && name.substr(0, prefix.size()) == prefix &&
           name.find_first_not_of("0123456789", prefix.size()) == std::string_view::npos;
}

// The ppdev devices that exist, in the order of their numbers.
std::vector<std::string> ParportDevices() {
    std::vector<std::string> paths;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/dev", error)) {
        if (IsParportName(entry.path().filename().string())) {
            paths.push_back(entry.path().string());
        }
    }
    // Shorter first, so that /dev/parport2 comes before /dev/parport10.
    std::sort(paths.begin(), paths.end(), [](const std::string& a, const std::string& b) {
        return a.size() != b.size() ? a.size() < b.size() : a < b;
    });
    return paths;
}

} // namespace

std::string ListingError(std::string_view what) {
    if (what == "devices" || what == "adapters" || what == "ports") {
        return {};
    }
    const std::string lists = "devices, adapters or ports";
    return what.empty() ? "names what to list: " + lists
                        : "cannot list " + std::string(what) + ": it lists " + lists;
}

std::vector<std::string> Listing(std::string_view what) {
    std::vector<std::string> names;
    if (what == "devices") {
        for (const Device& device : kDevices) {
            names.emplace_back(device.name);
        }
    } else if (what == "adapters") {
        // The built-in ones, then the user's own that no built-in name hides.
        for (const BuiltInAdapter& row : BuiltInAdapters()) {
            names.push_back(row.adapter.name);
        }
        for (std::string& name : tools::UserAdapterNames()) {
            if (FindBuiltInAdapter(name) == nullptr) {
                names.push_back(std::move(name));
            }
        }
    } else if (what == "ports") {
        names = {"lpt1", "lpt2"};
        for (std::string& path : ParportDevices()) {
            names.push_back(std::move(path));
        }
        names.emplace_back("ftdi"); // the first FTDI chip found
        names.emplace_back("sim");
    }
    return names;
}

} // namespace korvex::cli
