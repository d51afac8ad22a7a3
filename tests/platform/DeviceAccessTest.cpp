// SPDX-License-Identifier: GPL-3.0-or-later
// What korvex-cli says when a device is refused for want of a group: the
// group that owns it, whether the user must join it or only log in again, a
// device only its owner may use, and one whose group cannot be seen.
#include "DeviceAccess.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace korvex::platform {
namespace {

struct Refused {
    const char* name;
    DeviceAccess access;
    std::string advice;
};

void PrintTo(const Refused& c, std::ostream* out) {
    *out << c.name;
}

class AccessAdviceOf : public ::testing::TestWithParam<Refused> {};

TEST_P(AccessAdviceOf, NamesTheGroupAndWhatToDo) {
    EXPECT_EQ(AccessAdvice(GetParam().access, "plugdev", "A RULE"), GetParam().advice);
}

const std::string kChip = "/dev/gpiochip0";

INSTANTIATE_TEST_SUITE_P(
    Cases, AccessAdviceOf,
    ::testing::Values(
        Refused{"NotInTheGroup",
                {kChip, "gpio", true, false, false},
                "No permission to open /dev/gpiochip0: it belongs to the group gpio, which you "
                "are not in. Join it with: sudo usermod -aG gpio $USER, then log out and in "
                "again (a login keeps the groups it began with)."},
        Refused{"JoinedSinceThisLogin",
                {kChip, "plugdev", true, false, true},
                "No permission to open /dev/gpiochip0: you are in its group plugdev, but this "
                "login began before you joined it: log out and in again (or run newgrp "
                "plugdev)."},
        Refused{"OnlyItsOwner",
                {kChip, "root", false, false, false},
                "No permission to open /dev/gpiochip0: only its owner may use it, not even its "
                "group root. A udev rule gives a group access: A RULE"},
        Refused{"InTheGroupAndStillRefused",
                {kChip, "plugdev", true, true, true},
                "No permission to open /dev/gpiochip0, although you are in its group plugdev: "
                "something else refuses it (an access list, or a security module such as "
                "AppArmor)."},
        Refused{"GroupNotSeen",
                {kChip, std::nullopt, true, false, false},
                "No permission to open /dev/gpiochip0. Add yourself to the group that owns it "
                "(ls -l /dev/gpiochip0 shows it; usually plugdev): sudo usermod -aG plugdev "
                "$USER, then log out and in again."}),
    [](const auto& info) { return std::string(info.param.name); });

// The facts of a file this process made: its group is one the process has.
TEST(AccessOf, SeesTheGroupOfAFileAndThatThisLoginHasIt) {
    const testing::TempDir dir;
    const std::string file = dir.Write("device", "");
    ::chmod(file.c_str(), 0660);
    const DeviceAccess access = AccessOf(file);
    ASSERT_TRUE(access.group.has_value());
    EXPECT_TRUE(access.groupMayUse);
    EXPECT_TRUE(access.inLogin);
    ::chmod(file.c_str(), 0600);
    EXPECT_FALSE(AccessOf(file).groupMayUse);
    EXPECT_FALSE(AccessOf(dir.Path("none")).group.has_value());
}

} // namespace
} // namespace korvex::platform
