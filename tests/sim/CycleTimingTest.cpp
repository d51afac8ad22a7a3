// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's own operations, with their own waits, on a simulated chip
// that keeps the time each cycle needs: with the waits as they are the cell
// takes; cut too short, the chip leaves it half written or not written at all,
// marks it as a failed write and its verify fails. Nothing here says how long
// a wait is: the operations wait what they wait, and the chip judges it.
#include "Algorithm.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipSheets.h"
#include "DeviceOperations.h"
#include "DeviceTable.h"
#include "ParallelPortLines.h"
#include "PortLines.h"
#include "RecordedWire.h"
#include "SerialTransfer.h"
#include "ShortenedSleeps.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace korvex {
namespace {

using Chip = sim::SimulatedChip;

// A simulated chip of a device behind the adapter, on the chip's clock, driven
// in programming mode from a state as the window leaves it, and by the
// device's algorithm over a link to it.
struct ClockedChip {
    explicit ClockedChip(const char* device, int32_t delay = 1)
        : chip(*sim::FindSheet(device)), adapter(chip), state(testing::StartupState(delay)),
          waits(clock), link(lines, waits, delay), algorithm(link, *FindDevice(device)) {
        adapter.SetClock(&clock);
    }

    Chip chip;
    sim::SimulatedAdapter adapter;
    sim::SimClock clock;
    std::unique_ptr<ProgrammerState> state;
    testing::ShortenedSleeps waits;
    ParallelPortLines lines{KorvexAdapter(), adapter, 0x378};
    BitBangLink link;
    Algorithm algorithm;
};

// What an operation works with: the window's state, and the algorithm.
struct Ops {
    ProgrammerState& s;
    Algorithm& a;
};

struct TimedCase {
    const char* name;
    const char* device;
    // Puts the cell in its state before the operation.
    void (*prepare)(Chip& chip);
    // The operation in programming mode, then its verify; true when it passed.
    bool (*operate)(Ops ops);
    bool eeprom;      // the cell is a data EEPROM byte
    uint16_t address; // the cell the operation writes or erases
    uint16_t target;  // what the operation is to leave in it
    uint32_t halfUs;  // a wait too short by less than half: the cell half written
    uint32_t noneUs;  // shorter than half the time the cycle needs: the cell unchanged
    friend void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }
};

void Blank(Chip&) {}
void Programmed(Chip& chip) {
    chip.SetWord(0x0000, 0x0000);
}

bool ProgramWordOf87x(Ops o) {
    ProgramWord(o.s, 0x12, 0x34);
    return VerifyWord(o.s, 0x12, 0x34);
}

bool ConfigurationWordOf87xa(Ops o) {
    o.a.Enter();
    o.a.WriteConfigurationWord(0x2007, 0x3F72);
    return VerifyWord(o.s, 0x3F, 0x72);
}

bool EepromByte(Ops o) {
    ProgramDataByte(o.s, 0x5A);
    return VerifyDataByte(o.s, 0x5A);
}

// A family's own write (after its own entry into programming mode) of one program word (through the latch the counter
// selects) or of one data EEPROM byte, then its verify.
bool ProgramWordOf(Ops o) {
    o.a.Enter();
    o.a.LoadProgramWord(0x1234);
    o.a.WriteLoadedWords();
    return VerifyWord(o.s, 0x12, 0x34);
}

bool EepromByteOf(Ops o) {
    o.a.Enter();
    o.a.WriteDataByte(0x5A);
    return VerifyDataByte(o.s, 0x5A);
}

bool EraseOf(Ops o) {
    o.a.EraseChip();
    return VerifyWord(o.s, 0x3F, 0xFF);
}

constexpr char k877a[] = "PIC16F877A";
constexpr char k84a[] = "PIC16F84A";
constexpr char k628a[] = "PIC16F628A";
constexpr char k88[] = "PIC16F88";
constexpr char k819[] = "PIC16F819";
constexpr char k887[] = "PIC16F887";

bool EraseOf87x(Ops o) {
    EraseDevice(o.s);
    return VerifyWord(o.s, 0x3F, 0xFF);
}

class CycleTiming : public ::testing::TestWithParam<TimedCase> {
protected:
    CycleTiming() : bench(GetParam().device), chip(bench.chip), waits(bench.waits) {}

    struct Outcome {
        uint16_t before;
        uint16_t after;
        bool failed;
        bool verified;
    };

    // The case's operation with every sleep lasting `sleepUs` (none: as it asks).
    Outcome Run(std::optional<uint32_t> sleepUs) {
        const TimedCase& c = GetParam();
        c.prepare(chip);
        const uint16_t before = Cell();
        ScopedPort installed(&bench.adapter, &waits);
        EnterProgramMode(*bench.state);
        waits.sleepUs = sleepUs;
        const bool verified = c.operate({*bench.state, bench.algorithm});
        const bool failed = c.eeprom ? chip.EepromWriteFailed(static_cast<uint8_t>(c.address))
                                     : chip.WriteFailed(c.address);
        return {before, Cell(), failed, verified};
    }

    uint16_t Cell() const {
        const TimedCase& c = GetParam();
        return c.eeprom ? chip.EepromByte(static_cast<uint8_t>(c.address)) : chip.Word(c.address);
    }

    ClockedChip bench;
    Chip& chip;
    testing::ShortenedSleeps& waits;
};

TEST_P(CycleTiming, TheOperationsOwnWaitLetsTheCellTake) {
    const Outcome o = Run(std::nullopt);
    EXPECT_EQ(o.after, GetParam().target);
    EXPECT_FALSE(o.failed);
    EXPECT_TRUE(o.verified);
    // Nothing else was left half written or half erased either.
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        ASSERT_FALSE(chip.WriteFailed(a)) << std::hex << a;
    }
}

TEST_P(CycleTiming, AWaitCutShortLeavesTheCellHalfWrittenAndFailed) {
    const Outcome o = Run(GetParam().halfUs);
    EXPECT_NE(o.after, o.before);
    EXPECT_NE(o.after, GetParam().target);
    EXPECT_TRUE(o.failed);
    EXPECT_FALSE(o.verified);
}

TEST_P(CycleTiming, AWaitOfLessThanHalfTheCycleLeavesTheCellAsItWas) {
    const Outcome o = Run(GetParam().noneUs);
    EXPECT_EQ(o.after, o.before);
    EXPECT_TRUE(o.failed);
    EXPECT_FALSE(o.verified);
}

INSTANTIATE_TEST_SUITE_P(
    EveryFamily, CycleTiming,
    ::testing::Values(
        // Begin Programming Only, then the next command.
        TimedCase{"Pic16F877ProgramWord", "PIC16F877", Blank, ProgramWordOf87x, false, 0x0000,
                  0x1234, 1200, 500},
        // Begin Programming, then End Programming.
        TimedCase{"Pic16F877aProgramBlock", "PIC16F877A", Blank, ProgramWordOf, false, 0x0000,
                  0x1234, 600, 200},
        // Begin Erase/Program Cycle of the configuration word.
        TimedCase{"Pic16F877aConfigurationWord", "PIC16F877A", Blank, ConfigurationWordOf87xa,
                  false, 0x2007, 0x3F72, 5000, 3000},
        TimedCase{"Pic16F877EepromByte", "PIC16F877", Blank, EepromByte, true, 0x00, 0x5A, 5000,
                  3000},
        TimedCase{"Pic16F877aEepromByte", "PIC16F877A", Blank, EepromByteOf, true, 0x00,
                  0x5A, 5000, 3000},
        // The erase through the configuration word, then the bulk erase after it.
        TimedCase{"Pic16F877Erase", "PIC16F877", Programmed, EraseOf87x, false, 0x0000, 0x3FFF,
                  5000, 2000},
        // Chip Erase, then out of programming mode.
        TimedCase{"Pic16F877aChipErase", "PIC16F877A", Programmed, EraseOf, false, 0x0000,
                  0x3FFF, 5000, 2000},
        // Begin Erase Programming Cycle, timed by the chip.
        TimedCase{"Pic16F84aProgramWord", k84a, Blank, ProgramWordOf, false, 0x0000, 0x1234,
                  5000, 3000},
        TimedCase{"Pic16F84aEepromByte", k84a, Blank, EepromByteOf, true, 0x00, 0x5A, 5000,
                  3000},
        // The code-protect disable procedure.
        TimedCase{"Pic16F84aErase", k84a, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  3000},
        // Begin Programming (001000), timed by the chip.
        TimedCase{"Pic16F628aProgramWord", k628a, Blank, ProgramWordOf, false, 0x0000,
                  0x1234, 2500, 1500},
        TimedCase{"Pic16F628aEepromByte", k628a, Blank, EepromByteOf, true, 0x00, 0x5A, 4000,
                  2000},
        // Bulk Erase Program Memory, timing itself.
        TimedCase{"Pic16F628aBulkErase", k628a, Programmed, EraseOf, false, 0x0000, 0x3FFF,
                  4000, 2000},
        // Begin Programming Only Cycle, then End Programming.
        TimedCase{"Pic16F88ProgramBlock", k88, Blank, ProgramWordOf, false, 0x0000, 0x1234,
                  600, 200},
        TimedCase{"Pic16F88EepromByte", k88, Blank, EepromByteOf, true, 0x00, 0x5A, 600, 200},
        // Chip Erase.
        TimedCase{"Pic16F88ChipErase", k88, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  3000},
        TimedCase{"Pic16F819ProgramBlock", k819, Blank, ProgramWordOf, false, 0x0000, 0x1234,
                  600, 200},
        TimedCase{"Pic16F819ChipErase", k819, Programmed, EraseOf, false, 0x0000, 0x3FFF,
                  5000, 2000},
        // Begin Programming (001000), timed by the chip.
        TimedCase{"Pic16F887ProgramBlock", k887, Blank, ProgramWordOf, false, 0x0000, 0x1234,
                  2000, 1000},
        TimedCase{"Pic16F887EepromByte", k887, Blank, EepromByteOf, true, 0x00, 0x5A, 4000,
                  2000},
        TimedCase{"Pic16F887BulkErase", k887, Programmed, EraseOf, false, 0x0000, 0x3FFF,
                  4000, 2000}),
    [](const auto& info) { return std::string(info.param.name); });

// An erase cut short leaves blank cells blank and marks nothing: the window's
// erase ends with a bulk erase followed at once by the next command, on a
// program memory that the erase before it has already left blank.
TEST(CycleTimingOfErases, BulkEraseCutShortOnBlankMemoryChangesNothing) {
    ClockedChip bench("PIC16F877", 0);
    ScopedPort installed(&bench.adapter, &bench.clock);
    bench.chip.SetEepromByte(0x10, 0x42);
    EnterProgramMode(*bench.state);
    SendCommand(*bench.state, 0x09, 0, kModeCommandOnly); // Bulk Erase Program Memory
    SendCommand(*bench.state, 0x18, 0, kModeCommandOnly); // Begin Programming Only
    EXPECT_TRUE(VerifyWord(*bench.state, 0x3F, 0xFF));
    EXPECT_FALSE(bench.chip.WriteFailed(0x0000));
    EXPECT_EQ(bench.chip.EepromByte(0x10), 0x42);
}

// Leaving programming mode ends a cycle as the next command does.
TEST(CycleTimingOfErases, LeavingProgrammingModeEndsTheCycle) {
    ClockedChip bench("PIC16F877A", 0);
    ScopedPort installed(&bench.adapter, &bench.clock);
    bench.chip.SetWord(0x0100, 0x0000);
    EnterProgramMode(*bench.state);
    SendCommand(*bench.state, 0x1F, 0, kModeCommandOnly); // Chip Erase
    LeaveProgramMode(*bench.state);
    EXPECT_EQ(bench.chip.Word(0x0100), 0x0000);
    EXPECT_TRUE(bench.chip.WriteFailed(0x0100));
}

} // namespace
} // namespace korvex
