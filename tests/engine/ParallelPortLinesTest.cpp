// SPDX-License-Identifier: GPL-3.0-or-later
// The target's lines on a parallel port, through an adapter's pins: Korvex's
// own adapter gives the register bits the window always wrote; another
// adapter's pins, polarities and registers give its own writes.
#include "ParallelPortLines.h"
#include "BuiltInAdapters.h"
#include "DeviceOperations.h"
#include "RecordedWire.h"
#include "TargetLines.h"
#include "Wiring.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::RecordedWire;
using testing::StartupState;
using Lines = std::vector<std::string>;

const Adapter& Named(const char* name) {
    return FindBuiltInAdapter(name)->adapter;
}

// Korvex's row of pins is engine/Wiring.h's bits: each line alone, through the
// line backend, sets the bit the window's sequences wrote.
TEST(ParallelPortLines, KorvexsPinsAreTheWindowsBits) {
    ParallelPortLines lines(KorvexAdapter());
    const ScopedLines installed(&lines);
    RecordedWire wire(nullptr, wiring::kDataLineIn);
    const auto s = StartupState(1, 0x278);
    DriveTarget(*s, target::kSupply);
    DriveTarget(*s, target::kVpp);
    DriveTarget(*s, target::kClock);
    DriveTarget(*s, target::kProgrammingMode | target::kClock);
    DriveDataLine(*s, false);
    DriveDataLine(*s, true);
    ReleaseDataLine(*s);
    EXPECT_TRUE(ReadDataLine(*s));
    EXPECT_EQ(
        wire.trace.lines,
        (Lines{FormatOut(0x278, wiring::kRunLine), FormatOut(0x278, wiring::kProgrammingLine),
               FormatOut(0x278, wiring::kClockLine), FormatOut(0x278, wiring::kClockHigh),
               FormatOut(0x27A, wiring::kDataLineLow), FormatOut(0x27A, wiring::kDataLineReleased),
               FormatOut(0x27A, wiring::kDataLineReleased), FormatIn(0x279, wiring::kDataLineIn)}));
    EXPECT_EQ(lines.IdleRegister(wiring::kControlOffset), wiring::kDataLineLow);
    EXPECT_EQ(lines.IdleRegister(wiring::kDataOffset), 0);
    EXPECT_FALSE(AdapterSwitchesVdd());
}

// With nothing installed the engine drives Korvex's own adapter.
TEST(ParallelPortLines, NothingInstalledIsKorvexsAdapter) {
    EXPECT_TRUE(InstalledLines().Description().SameWiring(KorvexAdapter()));
    ParallelPortLines tait(Named("tait"));
    {
        const ScopedLines installed(&tait);
        EXPECT_EQ(&InstalledLines(), &tait);
        EXPECT_TRUE(AdapterSwitchesVdd());
    }
    EXPECT_TRUE(InstalledLines().Description().SameWiring(KorvexAdapter()));
}

// Tait classic: every output on the data register, Vpp and Vdd inverted, so a
// step writes the whole register with data out as the latest step left it.
TEST(ParallelPortLines, TaitsStepsWriteTheDataRegisterWithItsPolarities) {
    ParallelPortLines lines(Named("tait"));
    const ScopedLines installed(&lines);
    RecordedWire wire(nullptr, 0x40);
    const auto s = StartupState(0);
    DriveTarget(*s, 0);                                         // off: pins 4 and 5 high
    DriveTarget(*s, target::kProgrammingMode | target::kClock); // both low, clock (pin 3) high
    DriveDataLine(*s, true);                                    // pin 2 high
    DriveTarget(*s, target::kProgrammingMode);                  // clock low, data kept
    ReleaseDataLine(*s);                                        // open collector: let go
    EXPECT_TRUE(ReadDataLine(*s));
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 0C", "out 378 02", "out 378 03", "out 378 01",
                                       "out 378 01", "in 379 40"}));
    EXPECT_EQ(lines.IdleRegister(wiring::kDataOffset), 0x0C);
    EXPECT_EQ(lines.IdleRegister(wiring::kControlOffset), 0x00);
}

TEST(ParallelPortLines, AnInvertedDataInReadsTheComplement) {
    ParallelPortLines lines(Named("tait-7406"));
    const ScopedLines installed(&lines);
    const auto s = StartupState(0);
    {
        RecordedWire high(nullptr, 0x40);
        EXPECT_FALSE(ReadDataLine(*s));
    }
    RecordedWire low(nullptr, 0x00);
    EXPECT_TRUE(ReadDataLine(*s));
}

// An adapter with lines on both registers and on inverted port pins (1, 11,
// 14, 17), with a direction line: one step writes each register it touches
// once, in the order of its lines, and releasing the data line only turns the
// direction line to input.
TEST(ParallelPortLines, AStepWritesEachRegisterItTouchesOnce) {
    Adapter a;
    a.name = "mixed";
    a.Pin(Line::Vpp) = LinePin{17, false};           // control bit 3, inverted by the port
    a.Pin(Line::Vdd) = LinePin{6, false};            // data bit 4
    a.Pin(Line::Clock) = LinePin{14, true};          // control bit 1, inverted twice
    a.Pin(Line::DataOut) = LinePin{7, false};        // data bit 5
    a.Pin(Line::DataDirection) = LinePin{16, false}; // control bit 2
    a.Pin(Line::DataIn) = LinePin{11, false};        // status bit 7, inverted by the port
    ParallelPortLines lines(a);
    const ScopedLines installed(&lines);
    RecordedWire wire(nullptr, 0x80);
    const auto s = StartupState(0);
    DriveTarget(*s, target::kProgrammingMode | target::kClock);
    DriveDataLine(*s, true);
    ReleaseDataLine(*s);
    EXPECT_FALSE(ReadDataLine(*s)); // Busy's bit set: the pin is low
    EXPECT_EQ(wire.trace.lines,
              (Lines{// Vpp first: control (17 high: bit 3 clear; 14 low: bit 1 set), then Vdd.
                     "out 37A 02", "out 378 10",
                     // data out (7) high, then the direction line (16) on
                     "out 378 30", "out 37A 06",
                     // released: only the direction line
                     "out 37A 02", "in 379 80"}));
}

// Vpp before Vdd where the device needs it: the programming voltage is on
// while the supply is still off.
TEST(ParallelPortLines, VppFirstRaisesTheProgrammingVoltageBeforeTheSupply) {
    ParallelPortLines lines(Named("tait"));
    const ScopedLines installed(&lines);
    RecordedWire wire;
    auto s = StartupState(0);
    EnterProgramMode(*s, PowerOrder::VppFirst);
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 0C", "out 378 0C", "out 378 04", "out 378 00"}));
    wire.trace.lines.clear();
    EnterProgramMode(*s);
    // Data out low first, in the state the chip is in; then off, Vdd, Vpp.
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 00", "out 378 0C", "out 378 08", "out 378 00"}));
}

// A board whose data line the PC pulls low on pin 1 (Korvex's own), driven
// as a Tait: the data line does not follow Tait's data out, but pin 1.
struct KorvexBoard : PortBackend {
    void Write(uint16_t port, uint8_t value) override {
        if (port == 0x37A) {
            control = value;
        }
    }
    uint8_t Read(uint16_t port) override {
        return port == 0x379 && (control & 0x01) == 0 ? 0x40 : 0x00;
    }
    uint8_t control = 0;
};

TEST(ParallelPortLines, FindsThePinTheDataLineFollows) {
    ParallelPortLines lines(Named("tait"));
    KorvexBoard board;
    const ScopedPort port(&board, nullptr);
    EXPECT_EQ(lines.PinsDataFollows(0x378), (std::vector<LinePin>{{1, false}}));
    ParallelPortLines korvex(KorvexAdapter());
    EXPECT_EQ(korvex.PinsDataFollows(0x378), std::vector<LinePin>{}); // only its own pin
}

} // namespace
} // namespace korvex
