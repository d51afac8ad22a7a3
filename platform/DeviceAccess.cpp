// SPDX-License-Identifier: GPL-3.0-or-later
#include "DeviceAccess.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvex::platform {

namespace {

std::string JoinIt(const std::string& group) {
    return "Join it with: sudo usermod -aG " + group +
           " $USER, then log out and in again (a login keeps the groups it began with).";
}

} // namespace

DeviceAccess AccessOf(const std::string& path) {
    DeviceAccess access;
    access.path = path;
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return access;
    }
    access.groupMayUse = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
    const group* owner = ::getgrgid(info.st_gid);
    if (owner == nullptr) {
        access.group = std::to_string(info.st_gid);
        return access;
    }
    access.group = owner->gr_name;
    access.inLogin = ::getegid() == info.st_gid;
    const int count = ::getgroups(0, nullptr);
    std::vector<gid_t> groups(count > 0 ? static_cast<std::size_t>(count) : 0);
    if (count > 0 && ::getgroups(count, groups.data()) == count) {
        for (gid_t gid : groups) {
            access.inLogin = access.inLogin || gid == info.st_gid;
        }
    }
    if (const passwd* user = ::getpwuid(::getuid())) {
        access.inGroupFile = user->pw_gid == info.st_gid;
        for (char** member = owner->gr_mem; member != nullptr && *member != nullptr; ++member) {
            access.inGroupFile = access.inGroupFile || std::string(*member) == user->pw_name;
        }
    }
    return access;
}

std::string AccessAdvice(const DeviceAccess& a, const std::string& usual, const std::string& rule) {
    const std::string refused = "No permission to open " + a.path;
    if (!a.group) {
        return refused + ". Add yourself to the group that owns it (ls -l " + a.path +
               " shows it; usually " + usual + "): sudo usermod -aG " + usual +
               " $USER, then log out and in again.";
    }
    const std::string& g = *a.group;
    if (!a.groupMayUse) {
        return refused + ": only its owner may use it, not even its group " + g +
               ". A udev rule gives a group access: " + rule;
    }
    if (a.inLogin) {
        return refused + ", although you are in its group " + g +
               ": something else refuses it (an access list, or a security module such as "
               "AppArmor).";
    }
    if (a.inGroupFile) {
        return refused + ": you are in its group " + g +
               ", but this login began before you joined it: log out and in again (or run "
               "newgrp " +
               g + ").";
    }
    return refused + ": it belongs to the group " + g + ", which you are not in. " + JoinIt(g);
}

} // namespace korvex::platform
