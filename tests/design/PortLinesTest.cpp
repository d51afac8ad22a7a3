// SPDX-License-Identifier: GPL-3.0-or-later
#include "PortLines.h"
#include "RecordedWire.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

TEST(PortLines, ForwardToTheInstalledBackendInOrder) {
    testing::RecordedWire wire(nullptr, 0x5A);
    PortOut(0x37A, 0x01);
    PortOut(0x378, 0x0B);
    EXPECT_EQ(PortIn(0x379), 0x5A);
    EXPECT_EQ(wire.trace.lines, (Lines{"out 37A 01", "out 378 0B", "in 379 5A"}));
}

TEST(PortLines, DelayUnitsWaitsOnlyForPositiveCounts) {
    testing::RecordedWire wire;
    for (int32_t count : {0, -1, -2147483647 - 1, 1, 7500}) {
        DelayUnits(count);
    }
    Sleep(2);
    EXPECT_EQ(wire.trace.lines, (Lines{"spin 1", "spin 7500", "sleep 2"}));
}

TEST(PortLines, ScopedPortRestoresThePreviousBackend) {
    testing::RecordedWire outer;
    {
        testing::RecordedWire inner;
        PortOut(0x378, 1);
        EXPECT_EQ(inner.trace.lines.size(), 1U);
    }
    PortOut(0x378, 2);
    EXPECT_EQ(outer.trace.lines, (Lines{"out 378 02"}));
}

// With nothing installed, writes and waits go nowhere (not to the backend that
// was installed before) and a read sees all lines low.
TEST(PortLines, NothingInstalledReachesNoBackend) {
    testing::RecordedWire outer(nullptr, 0x78);
    {
        ScopedPort none(nullptr, nullptr);
        PortOut(0x378, 3);
        EXPECT_EQ(PortIn(0x379), 0);
        DelayUnits(5);
        Sleep(2);
    }
    EXPECT_TRUE(outer.trace.lines.empty());
    DelayUnits(5);
    EXPECT_EQ(outer.trace.lines, (Lines{"spin 5"}));
}

} // namespace
} // namespace korvex
