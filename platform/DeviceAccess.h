// SPDX-License-Identifier: GPL-3.0-or-later
// Why a device was refused with EACCES, and what to do: the group that owns
// it, whether the user is in that group (in the group file, and in this
// login, which took its groups when it began), and how to join it. The facts
// are gathered apart from the advice, so that every case can be tested.
#pragma once

#include <optional>
#include <string>

namespace korvex::platform {

struct DeviceAccess {
    std::string path;
    std::optional<std::string> group; // the owning group, where the device could be looked at
    bool groupMayUse = true;          // the group may read and write it
    bool inLogin = false;             // this process has the group
    bool inGroupFile = false;         // the group file lists the user in it
};

// The facts for `path`, as this process sees them.
DeviceAccess AccessOf(const std::string& path);

// What to tell the user, a sentence or two: "No permission to open /dev/gpiochip0:
// it belongs to the group plugdev, which you are not in. Join it: ...".
// `usual` is the group such a device usually has, for when the device's own
// cannot be seen; `rule` a udev rule that gives one, for a device that lets
// only its owner in.
std::string AccessAdvice(const DeviceAccess& access, const std::string& usual,
                         const std::string& rule);

} // namespace korvex::platform
