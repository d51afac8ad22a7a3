// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the supply and the programming voltage an algorithm raises first:
// its device's need, as far as the adapter's lines allow.
#include "BuiltInAdapters.h"
#include "ParallelPortLines.h"
#include "Pic16F87x.h"
#include "RecordedWire.h"
#include "TargetLines.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

// A family that must see Vpp before Vdd.
class VppFirstFamily : public Pic16F87x {
public:
    using Pic16F87x::Pic16F87x;
    bool NeedsVppBeforeVdd() const override { return true; }
};

// On Korvex's own adapter every device goes Vdd first; on one that switches
// Vdd, the families whose documents ask for it (the PIC16F62XA and PIC16F88X)
// go Vpp first.
TEST(PowerOrder, EachDeviceOfTheTableAsItsFamilyAndTheAdapterAllow) {
    ParallelPortLines tait(FindBuiltInAdapter("tait")->adapter);
    for (const Device& device : kDevices) {
        const std::string name = device.name;
        const bool vppFirst = device.algorithm == Algorithm::Pic16F62xa ||
                              device.algorithm == Algorithm::Pic16F88x;
        EXPECT_EQ(AlgorithmFor(device).NeedsVppBeforeVdd(), vppFirst) << name;
        EXPECT_EQ(AlgorithmFor(device).EntryOrder(), PowerOrder::VddFirst) << name;
        const ScopedLines installed(&tait);
        EXPECT_EQ(AlgorithmFor(device).EntryOrder(),
                  vppFirst ? PowerOrder::VppFirst : PowerOrder::VddFirst)
            << name;
    }
}

TEST(PowerOrder, VppFirstOnlyWhereTheAdapterSwitchesVdd) {
    const VppFirstFamily algorithm(kPic16F877);
    // Korvex's own adapter: its run line is the supply and MCLR's release at once.
    EXPECT_EQ(algorithm.EntryOrder(), PowerOrder::VddFirst);
    ParallelPortLines tait(FindBuiltInAdapter("tait")->adapter);
    const ScopedLines installed(&tait);
    EXPECT_EQ(algorithm.EntryOrder(), PowerOrder::VppFirst);
    testing::RecordedWire wire;
    auto s = testing::StartupState(0);
    algorithm.Enter(*s);
    // Pins 5 (Vpp) and 4 (Vdd) are inverted: Vpp's bit clears first.
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 0C", "out 378 0C", "out 378 04", "out 378 00"}));
    wire.trace.lines.clear();
    algorithm.Reenter(*s);
    // Leaving: Vdd drops before Vpp, and comes back alone (the chip runs);
    // entering again: data low, everything off, Vpp, then Vdd.
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 04", "out 378 0C", "out 378 08", "out 378 08",
                                       "out 378 0C", "out 378 04", "out 378 00"}));
}

} // namespace
} // namespace korvex
