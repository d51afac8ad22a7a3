// SPDX-License-Identifier: GPL-3.0-or-later
// The target's lines on a parallel port, through an adapter's pins: Korvex's
// own adapter gives the register bits the window always wrote; another
// adapter's pins, polarities and registers give its own writes.
#include "ParallelPortLines.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "NoWaits.h"
#include "WireRecorder.h"
#include "Wiring.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

const Adapter& Named(const char* name) {
    return FindBuiltInAdapter(name)->adapter;
}

// A port whose writes are recorded and whose status register reads `idle`.
struct Wire {
    explicit Wire(uint8_t idle = 0) : recorder(nullptr, trace.Sink(), idle) {}
    TraceLines trace;
    WireRecorder recorder;
};

// One step of a sequence: the supply, the programming voltage and the clock.
void Step(LineBackend& lines, bool supply, bool vpp, bool clock) {
    const LineLevel step[] = {{Line::Vpp, vpp},
                              {Line::Vdd, supply},
                              {Line::Run, supply},
                              {Line::Pgm, false},
                              {Line::Clock, clock}};
    lines.Drive(step);
}
void Data(LineBackend& lines, bool high) {
    const LineLevel data[] = {{Line::DataOut, high}, {Line::DataDirection, true}};
    lines.Drive(data);
}

// Korvex's row of pins is Wiring.h's bits: each line alone, through the line
// backend, sets the bit the window's sequences write.
TEST(ParallelPortLines, KorvexsPinsAreTheWindowsBits) {
    Wire wire(wiring::kDataLineIn);
    ParallelPortLines lines(KorvexAdapter(), wire.recorder, 0x278);
    Step(lines, true, false, false);
    Step(lines, false, true, false);
    Step(lines, false, false, true);
    Step(lines, true, true, true);
    Data(lines, false);
    Data(lines, true);
    lines.ReleaseData();
    EXPECT_TRUE(lines.ReadData());
    EXPECT_EQ(
        wire.trace.lines,
        (Lines{FormatOut(0x278, wiring::kRunLine), FormatOut(0x278, wiring::kProgrammingLine),
               FormatOut(0x278, wiring::kClockLine), FormatOut(0x278, wiring::kClockHigh),
               FormatOut(0x27A, wiring::kDataLineLow), FormatOut(0x27A, wiring::kDataLineReleased),
               FormatOut(0x27A, wiring::kDataLineReleased), FormatIn(0x279, wiring::kDataLineIn)}));
    EXPECT_EQ(ParallelPortLines::IdleRegister(KorvexAdapter(), wiring::kControlOffset),
              wiring::kDataLineLow);
    EXPECT_EQ(ParallelPortLines::IdleRegister(KorvexAdapter(), wiring::kDataOffset), 0);
}

// Tait classic: every output on the data register, Vpp and Vdd inverted, so a
// step writes the whole register with data out as the latest step left it.
TEST(ParallelPortLines, TaitsStepsWriteTheDataRegisterWithItsPolarities) {
    Wire wire(0x40);
    ParallelPortLines lines(Named("tait"), wire.recorder, 0x378);
    Step(lines, false, false, false); // off: pins 4 and 5 high
    Step(lines, true, true, true);    // both low, clock (pin 3) high
    Data(lines, true);                // pin 2 high
    Step(lines, true, true, false);   // clock low, data kept
    lines.ReleaseData();              // open collector: let go
    EXPECT_TRUE(lines.ReadData());
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 0C", "out 378 02", "out 378 03", "out 378 01",
                                       "out 378 01", "in 379 40"}));
    EXPECT_EQ(ParallelPortLines::IdleRegister(Named("tait"), wiring::kDataOffset), 0x0C);
    EXPECT_EQ(ParallelPortLines::IdleRegister(Named("tait"), wiring::kControlOffset), 0x00);
}

TEST(ParallelPortLines, AnInvertedDataInReadsTheComplement) {
    Wire high(0x40);
    EXPECT_FALSE(ParallelPortLines(Named("tait-7406"), high.recorder, 0x378).ReadData());
    Wire low(0x00);
    EXPECT_TRUE(ParallelPortLines(Named("tait-7406"), low.recorder, 0x378).ReadData());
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
    Wire wire(0x80);
    ParallelPortLines lines(a, wire.recorder, 0x378);
    Step(lines, true, true, true);
    Data(lines, true);
    lines.ReleaseData();
    EXPECT_FALSE(lines.ReadData()); // Busy's bit set: the pin is low
    EXPECT_EQ(wire.trace.lines,
              (Lines{// Vpp first: control (17 high: bit 3 clear; 14 low: bit 1 set), then Vdd.
                     "out 37A 02", "out 378 10",
                     // data out (7) high, then the direction line (16) on
                     "out 378 30", "out 37A 06",
                     // released: only the direction line
                     "out 37A 02", "in 379 80"}));
}

// A prepared step writes what Drive writes, with the other lines as the
// latest step left them: steps whose lines lie in either register first, a
// line given twice (the last level counts), lines the adapter lacks, and
// plain Drive steps in between.
TEST(ParallelPortLines, APreparedStepWritesWhatDriveWrites) {
    Adapter a;
    a.name = "mixed";
    a.Pin(Line::Vpp) = LinePin{17, false};           // control bit 3, inverted by the port
    a.Pin(Line::Vdd) = LinePin{6, false};            // data bit 4
    a.Pin(Line::Clock) = LinePin{14, true};          // control bit 1, inverted twice
    a.Pin(Line::DataOut) = LinePin{7, false};        // data bit 5
    a.Pin(Line::DataDirection) = LinePin{16, false}; // control bit 2
    const std::vector<std::vector<LineLevel>> steps = {
        {{Line::Vpp, true}, {Line::Vdd, true}, {Line::Run, true}, {Line::Clock, true}},
        {{Line::Vdd, false}, {Line::Clock, false}, {Line::Vpp, false}},
        {{Line::DataOut, true}, {Line::DataDirection, true}},
        {{Line::Clock, true}, {Line::Clock, false}, {Line::Pgm, true}},
        {{Line::Run, true}, {Line::Pgm, false}},
        {{Line::DataDirection, false}, {Line::DataOut, false}, {Line::Vdd, true}},
    };
    Wire driven;
    Wire prepared;
    ParallelPortLines byDrive(a, driven.recorder, 0x378);
    ParallelPortLines byPlan(a, prepared.recorder, 0x378);
    std::vector<std::size_t> plans;
    for (const auto& step : steps) {
        plans.push_back(byPlan.Prepare(step));
    }
    for (const std::size_t order : {0U, 1U}) {
        for (std::size_t i = 0; i < steps.size(); ++i) {
            const std::size_t at = order == 0 ? i : steps.size() - 1 - i;
            byDrive.Drive(steps[at]);
            byPlan.DrivePrepared(plans[at]);
            Data(byDrive, at % 2 == 0); // a plain step between them
            Data(byPlan, at % 2 == 0);
        }
    }
    EXPECT_EQ(prepared.trace.lines, driven.trace.lines);
    EXPECT_GT(driven.trace.lines.size(), 2 * steps.size());
}

// Vpp before Vdd where the device needs it: the programming voltage is on
// while the supply is still off.
TEST(ParallelPortLines, VppFirstRaisesTheProgrammingVoltageBeforeTheSupply) {
    Wire wire;
    ParallelPortLines lines(Named("tait"), wire.recorder, 0x378);
    NoWaits waits;
    BitBangLink link(lines, waits, 0);
    link.Enter(Entry::VppFirst);
    EXPECT_EQ(wire.trace.lines, (Lines{"out 378 0C", "out 378 0C", "out 378 04", "out 378 00"}));
    wire.trace.lines.clear();
    BitBangLink(lines, waits, 0).Enter(Entry::VddFirst);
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
    KorvexBoard board;
    ParallelPortLines lines(Named("tait"), board, 0x378);
    EXPECT_EQ(lines.PinsDataFollows(), (std::vector<LinePin>{{1, false}}));
    ParallelPortLines korvex(KorvexAdapter(), board, 0x378);
    EXPECT_EQ(korvex.PinsDataFollows(), std::vector<LinePin>{}); // only its own pin
}

} // namespace
} // namespace korvex
