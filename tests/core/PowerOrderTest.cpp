// SPDX-License-Identifier: GPL-3.0-or-later
// Which of the supply and the programming voltage a device's entry raises
// first: its family's need, as far as the adapter's lines allow.
#include "Algorithm.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "DeviceTable.h"
#include "NoWaits.h"
#include "ParallelPortLines.h"
#include "WireRecorder.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

struct Bench {
    explicit Bench(const char* adapter)
        : recorder(nullptr, trace.Sink()), lines(FindBuiltInAdapter(adapter)->adapter, recorder,
                                                 0x378),
          link(lines, waits, 0) {}
    TraceLines trace;
    WireRecorder recorder;
    ParallelPortLines lines;
    NoWaits waits;
    BitBangLink link;
};

// On Korvex's own adapter every device goes Vdd first; on one that switches
// Vdd, the families whose documents ask for it (the PIC16F62XA and PIC16F88X,
// and the 8-, 14-, 20-, 28- and 40-pin parts of the rest of the classic
// mid-range that can run at once: internal oscillator, MCLR off) go Vpp
// first; the PIC16F7X, 16F716 and 16F84 cannot run at once.
TEST(PowerOrder, EachDeviceOfTheTableAsItsFamilyAndTheAdapterAllow) {
    Bench korvex("korvex");
    Bench tait("tait");
    for (const Device& device : kDevices) {
        const std::string name = device.name;
        const std::string family = device.family->name;
        const bool vppFirst =
            family == "PIC16F627A/628A/648A" || family == "PIC16F88X" ||
            family == "PIC12F629/675, PIC16F630/676" || family == "PIC12F6XX/16F6XX" ||
            family == "PIC12F6XX/16F6XX with WUREN" || family == "PIC12F6XX/16F61X" ||
            family == "PIC16F785" || family == "PIC16F91X/946" || family == "PIC16F72X" ||
            family == "PIC16F627/628";
        EXPECT_EQ(Algorithm(korvex.link, device).EntryToUse(), Entry::VddFirst) << name;
        EXPECT_EQ(Algorithm(korvex.link, device).LacksVppFirst(), vppFirst) << name;
        EXPECT_EQ(Algorithm(tait.link, device).EntryToUse(),
                  vppFirst ? Entry::VppFirst : Entry::VddFirst)
            << name;
        EXPECT_FALSE(Algorithm(tait.link, device).LacksVppFirst()) << name;
    }
}

TEST(PowerOrder, VppFirstOnlyWhereTheAdapterSwitchesVdd) {
    Bench tait("tait");
    Algorithm algorithm(tait.link, *FindDevice("PIC16F628A"));
    algorithm.Enter();
    // Pins 5 (Vpp) and 4 (Vdd) are inverted: Vpp's bit clears first.
    EXPECT_EQ(tait.trace.lines, (Lines{"out 378 0C", "out 378 0C", "out 378 04", "out 378 00"}));
    tait.trace.lines.clear();
    algorithm.Enter();
    // Leaving: Vdd drops before Vpp, and comes back alone (the chip runs);
    // entering again: data low, everything off, Vpp, then Vdd.
    EXPECT_EQ(tait.trace.lines, (Lines{"out 378 04", "out 378 0C", "out 378 08", "out 378 08",
                                       "out 378 0C", "out 378 04", "out 378 00"}));
}

} // namespace
} // namespace korvex
