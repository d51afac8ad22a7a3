// SPDX-License-Identifier: GPL-3.0-or-later
// The programmer's own operations on a simulated chip that keeps the time each
// cycle needs, as the documents give it: with the operations' own waits the
// cell takes, on a typical part and on a worst-case one (the programmer waits
// the longest time); every wait set to the documents' typical time is enough
// for a typical part and a little less is not; a worst-case part needs the
// longest time. Cut shorter still, the chip leaves the cell half written or
// not written at all, marks it as a failed write and its verify fails.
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
// device's algorithm over a link to it (its sleeps cut short where a test
// asks).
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
    // The time the cycle needs, as the device's documents give it: typical, and
    // at the longest (the same where they give one figure).
    uint32_t typicalUs;
    uint32_t longestUs;
    friend void PrintTo(const TimedCase& c, std::ostream* os) { *os << c.name; }
};

void Blank(Chip&) {}
void Programmed(Chip& chip) {
    chip.SetWord(0x0000, 0x0000);
}
void ProgrammedAndProtected(Chip& chip) {
    chip.SetWord(0x0000, 0x0000);
    chip.SetEepromByte(0x00, 0x00);
    chip.Protect();
}

// Each after the algorithm's own entry into programming mode.
bool ConfigurationWordOf(Ops o) {
    o.a.Enter();
    o.a.WriteConfigurationWord(0x2007, 0x3F72);
    return VerifyWord(o.s, 0x3F, 0x72);
}

// A family's own write of one program word (through the latch the counter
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

// The PIC16F72X's configuration word, whose bits 11 and 7 are not implemented.
bool ImplementedConfigurationWordOf(Ops o) {
    o.a.Enter();
    o.a.WriteConfigurationWord(0x2007, 0x3FF2);
    return VerifyWord(o.s, 0x3F, 0xF2);
}

constexpr char k877[] = "PIC16F877";
constexpr char k877a[] = "PIC16F877A";
constexpr char k84a[] = "PIC16F84A";
constexpr char k628a[] = "PIC16F628A";
constexpr char k88[] = "PIC16F88";
constexpr char k819[] = "PIC16F819";
constexpr char k887[] = "PIC16F887";
constexpr char k675[] = "PIC12F675";
constexpr char k690[] = "PIC16F690";
constexpr char k616[] = "PIC16F616";
constexpr char k785[] = "PIC16F785";
constexpr char k917[] = "PIC16F917";
constexpr char k727[] = "PIC16F727";
constexpr char k77[] = "PIC16F77";
constexpr char k716[] = "PIC16F716";
constexpr char k84[] = "PIC16F84";
constexpr char k628[] = "PIC16F628";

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

    void ExpectTaken(const Outcome& o) const {
        EXPECT_EQ(o.after, GetParam().target);
        EXPECT_FALSE(o.failed);
        EXPECT_TRUE(o.verified);
    }
    void ExpectNotTaken(const Outcome& o) const {
        EXPECT_NE(o.after, GetParam().target);
        EXPECT_TRUE(o.failed);
        EXPECT_FALSE(o.verified);
    }

    // Short enough to miss a time, long enough that the few port operations
    // before the next clock edge do not make up for it.
    static constexpr uint32_t kShortUs = 200;

    ClockedChip bench;
    Chip& chip;
    testing::ShortenedSleeps& waits;
};

TEST_P(CycleTiming, TheOperationsOwnWaitLetsTheCellTake) {
    ExpectTaken(Run(std::nullopt));
    // Nothing else was left half written or half erased either.
    for (uint16_t a = 0; a < chip.ProgramWords(); ++a) {
        ASSERT_FALSE(chip.WriteFailed(a)) << std::hex << a;
    }
}

// The programmer waits the longest time, so a worst-case part takes it too.
TEST_P(CycleTiming, TheOperationsOwnWaitLetsAWorstCasePartTake) {
    chip.SetWorstCase(true);
    ExpectTaken(Run(std::nullopt));
}

TEST_P(CycleTiming, TheTypicalTimeIsEnoughForATypicalPart) {
    ExpectTaken(Run(GetParam().typicalUs));
}

TEST_P(CycleTiming, AWaitShorterThanTheTypicalTimeFails) {
    ExpectNotTaken(Run(GetParam().typicalUs - kShortUs));
}

TEST_P(CycleTiming, AWorstCasePartNeedsTheLongestTime) {
    chip.SetWorstCase(true);
    ExpectNotTaken(Run(GetParam().longestUs - kShortUs));
}

TEST_P(CycleTiming, TheLongestTimeIsEnoughForAWorstCasePart) {
    chip.SetWorstCase(true);
    ExpectTaken(Run(GetParam().longestUs));
}

TEST_P(CycleTiming, AWaitCutShortLeavesTheCellHalfWrittenAndFailed) {
    const Outcome o = Run(GetParam().typicalUs * 3 / 4);
    EXPECT_NE(o.after, o.before);
    ExpectNotTaken(o);
}

TEST_P(CycleTiming, AWaitOfLessThanHalfTheCycleLeavesTheCellAsItWas) {
    const Outcome o = Run(GetParam().typicalUs / 4);
    EXPECT_EQ(o.after, o.before);
    ExpectNotTaken(o);
}

// The times from each family's documents (see ChipSheets.h for the sources).
INSTANTIATE_TEST_SUITE_P(
    EveryFamily, CycleTiming,
    ::testing::Values(
        // DS39025F Table 6-1: tprog 2 ms typical, 4 ms at most.
        TimedCase{"Pic16F877ProgramWord", k877, Blank, ProgramWordOf, false, 0x0000, 0x1234, 2000,
                  4000},
        // DS30292 D122: 4 ms typical, 8 ms at most.
        TimedCase{"Pic16F877EepromByte", k877, Blank, EepromByteOf, true, 0x00, 0x5A, 4000, 8000},
        // An unprotected chip: the bulk erases, tera 2 ms typical, 4 ms at most.
        TimedCase{"Pic16F877Erase", k877, Programmed, EraseOf, false, 0x0000, 0x3FFF, 2000, 4000},
        // A protected chip: the code-protect disable procedure, 8 ms.
        TimedCase{"Pic16F877ProtectedErase", k877, ProgrammedAndProtected, EraseOf, false, 0x0000,
                  0x3FFF, 8000, 8000},
        // Begin Programming, then End Programming: 1 ms (DS39589C).
        TimedCase{"Pic16F877aProgramBlock", k877a, Blank, ProgramWordOf, false, 0x0000, 0x1234,
                  1000, 1000},
        // Begin Erase/Program Cycle of the configuration word: DS39582B 4 ms
        // typical; DS39589C 10 ms at most.
        TimedCase{"Pic16F877aConfigurationWord", k877a, Blank, ConfigurationWordOf, false, 0x2007,
                  0x3F72, 4000, 10000},
        TimedCase{"Pic16F877aEepromByte", k877a, Blank, EepromByteOf, true, 0x00, 0x5A, 4000,
                  10000},
        // Chip Erase, then out of programming mode.
        TimedCase{"Pic16F877aChipErase", k877a, Programmed, EraseOf, false, 0x0000, 0x3FFF, 4000,
                  10000},
        // Begin Erase Programming Cycle, timed by the chip: 8 ms (DS30262, DS35007).
        TimedCase{"Pic16F84aProgramWord", k84a, Blank, ProgramWordOf, false, 0x0000, 0x1234, 8000,
                  8000},
        TimedCase{"Pic16F84aEepromByte", k84a, Blank, EepromByteOf, true, 0x00, 0x5A, 8000, 8000},
        // The code-protect disable procedure: 10 ms (DS30262A).
        TimedCase{"Pic16F84aErase", k84a, Programmed, EraseOf, false, 0x0000, 0x3FFF, 10000, 10000},
        // DS41196: TPROG 4 ms, TDPROG 6 ms, TERA 6 ms.
        TimedCase{"Pic16F628aProgramWord", k628a, Blank, ProgramWordOf, false, 0x0000, 0x1234, 4000,
                  4000},
        TimedCase{"Pic16F628aEepromByte", k628a, Blank, EepromByteOf, true, 0x00, 0x5A, 6000, 6000},
        TimedCase{"Pic16F628aBulkErase", k628a, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS39607: TPROG1 1 ms, then End Programming; Chip Erase TPROG4 10 ms.
        TimedCase{"Pic16F88ProgramBlock", k88, Blank, ProgramWordOf, false, 0x0000, 0x1234, 1000,
                  1000},
        TimedCase{"Pic16F88EepromByte", k88, Blank, EepromByteOf, true, 0x00, 0x5A, 1000, 1000},
        TimedCase{"Pic16F88ChipErase", k88, Programmed, EraseOf, false, 0x0000, 0x3FFF, 10000,
                  10000},
        // DS39603: TPROG1 1 ms; Chip Erase TPROG4 8 ms.
        TimedCase{"Pic16F819ProgramBlock", k819, Blank, ProgramWordOf, false, 0x0000, 0x1234, 1000,
                  1000},
        TimedCase{"Pic16F819ChipErase", k819, Programmed, EraseOf, false, 0x0000, 0x3FFF, 8000,
                  8000},
        // DS41287: Begin Programming (001000) TPROG1 3 ms; a data EEPROM byte and
        // each bulk erase 6 ms.
        TimedCase{"Pic16F887ProgramBlock", k887, Blank, ProgramWordOf, false, 0x0000, 0x1234, 3000,
                  3000},
        TimedCase{"Pic16F887EepromByte", k887, Blank, EepromByteOf, true, 0x00, 0x5A, 6000, 6000},
        TimedCase{"Pic16F887BulkErase", k887, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // The rest of the classic mid-range: each one public figure (the
        // families' files and ClassicSheets.cpp name them). DS41191: TPROG1
        // 3 ms, a data EEPROM byte 6 ms, TERA 6 ms.
        TimedCase{"Pic12F675ProgramWord", k675, Blank, ProgramWordOf, false, 0x0000, 0x1234, 3000,
                  3000},
        TimedCase{"Pic12F675EepromByte", k675, Blank, EepromByteOf, true, 0x00, 0x5A, 6000, 6000},
        TimedCase{"Pic12F675BulkErase", k675, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS41204: TPROG1 3 ms through four latches, a data EEPROM byte 6 ms,
        // TERA 6 ms.
        TimedCase{"Pic16F690ProgramBlock", k690, Blank, ProgramWordOf, false, 0x0000, 0x1234, 3000,
                  3000},
        TimedCase{"Pic16F690EepromByte", k690, Blank, EepromByteOf, true, 0x00, 0x5A, 6000, 6000},
        TimedCase{"Pic16F690BulkErase", k690, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS41284: Begin Programming ended by End Programming, TPROG 3 ms;
        // TERA 6 ms.
        TimedCase{"Pic16F616ProgramBlock", k616, Blank, ProgramWordOf, false, 0x0000, 0x1234, 3000,
                  3000},
        TimedCase{"Pic16F616BulkErase", k616, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS41237: TPROG1 2.5 ms.
        TimedCase{"Pic16F785ProgramBlock", k785, Blank, ProgramWordOf, false, 0x0000, 0x1234, 2500,
                  2500},
        TimedCase{"Pic16F785EepromByte", k785, Blank, EepromByteOf, true, 0x00, 0x5A, 6000, 6000},
        // DS41244: TPROG1 3 ms through eight latches, TERA 6 ms.
        TimedCase{"Pic16F917ProgramBlock", k917, Blank, ProgramWordOf, false, 0x0000, 0x1234, 3000,
                  3000},
        TimedCase{"Pic16F917BulkErase", k917, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS41332: TPINT 2.5 ms, 5 ms for a configuration word; TERAB 5 ms.
        TimedCase{"Pic16F727ProgramBlock", k727, Blank, ProgramWordOf, false, 0x0000, 0x1234, 2500,
                  2500},
        TimedCase{"Pic16F727ConfigurationWord", k727, Blank, ImplementedConfigurationWordOf, false,
                  0x2007, 0x3FF2, 5000, 5000},
        TimedCase{"Pic16F727BulkErase", k727, Programmed, EraseOf, false, 0x0000, 0x3FFF, 5000,
                  5000},
        // DS30324: two words a cycle, TPROG 1 ms then End Programming; TERA 30 ms.
        TimedCase{"Pic16F77ProgramPair", k77, Blank, ProgramWordOf, false, 0x0000, 0x1234, 1000,
                  1000},
        TimedCase{"Pic16F77BulkErase", k77, Programmed, EraseOf, false, 0x0000, 0x3FFF, 30000,
                  30000},
        // DS40245: TPROG 2 ms then End Programming; TERA 6 ms.
        TimedCase{"Pic16F716ProgramBlock", k716, Blank, ProgramWordOf, false, 0x0000, 0x1234, 2000,
                  2000},
        TimedCase{"Pic16F716BulkErase", k716, Programmed, EraseOf, false, 0x0000, 0x3FFF, 6000,
                  6000},
        // DS30262 for the PIC16F84: a word 10 ms, a data EEPROM byte 20 ms,
        // the code-protect procedure 10 ms.
        TimedCase{"Pic16F84ProgramWord", k84, Blank, ProgramWordOf, false, 0x0000, 0x1234, 10000,
                  10000},
        TimedCase{"Pic16F84EepromByte", k84, Blank, EepromByteOf, true, 0x00, 0x5A, 20000, 20000},
        TimedCase{"Pic16F84Erase", k84, Programmed, EraseOf, false, 0x0000, 0x3FFF, 10000, 10000},
        // DS30034: Begin Programming Only 8 ms; a data EEPROM byte by Begin
        // Erase Programming 13 ms; the code-protect procedure 10 ms.
        TimedCase{"Pic16F628ProgramWord", k628, Blank, ProgramWordOf, false, 0x0000, 0x1234, 8000,
                  8000},
        TimedCase{"Pic16F628EepromByte", k628, Blank, EepromByteOf, true, 0x00, 0x5A, 13000, 13000},
        TimedCase{"Pic16F628Erase", k628, Programmed, EraseOf, false, 0x0000, 0x3FFF, 10000,
                  10000}),
    [](const auto& info) { return std::string(info.param.name); });

// The window's design waits 2 ms after each word of a PIC16F877: enough for a
// typical part, which needs 2 ms, not for a worst-case one, which needs 4 ms.
TEST(CycleTimingOfTheWindow, ItsProgramWordTakesOnATypicalPartOnlyAsDesigned) {
    for (const bool worstCase : {false, true}) {
        ClockedChip bench("PIC16F877");
        bench.chip.SetWorstCase(worstCase);
        ScopedPort installed(&bench.adapter, &bench.clock);
        EnterProgramMode(*bench.state);
        ProgramWord(*bench.state, 0x12, 0x34);
        EXPECT_EQ(VerifyWord(*bench.state, 0x12, 0x34), !worstCase) << worstCase;
        EXPECT_EQ(bench.chip.WriteFailed(0x0000), worstCase) << worstCase;
    }
}

// TDIS, about 100 us by public readings of the documents: after End
// Programming the next command waits for the programming voltage to
// discharge. Sooner, the words the cycle wrote are left half written.
TEST(CycleTimingOfEndProgramming, ANextCommandSoonerThanTdisLeavesTheWordHalfWritten) {
    struct Family {
        const char* device;
        uint8_t begin; // Begin Programming, timed by the programmer
        uint8_t end;   // End Programming
    };
    for (const Family& f : {Family{"PIC16F877A", 0x18, 0x17}, Family{"PIC16F88", 0x18, 0x17},
                            Family{"PIC16F819", 0x18, 0x17}, Family{"PIC16F887", 0x18, 0x0A},
                            Family{"PIC16F690", 0x18, 0x0A}, Family{"PIC16F616", 0x18, 0x0A},
                            Family{"PIC16F727", 0x18, 0x0A}, Family{"PIC16F716", 0x18, 0x0E}}) {
        for (const auto& [waitUs, taken] : {std::pair{50U, false}, std::pair{150U, true}}) {
            ClockedChip bench(f.device, 0);
            ScopedPort installed(&bench.adapter, &bench.clock);
            ProgrammerState& s = *bench.state;
            EnterProgramMode(s);
            SendCommand(s, icsp::LoadDataProgram, 0x1234, kModeWithData);
            SendCommand(s, f.begin, 0, kModeCommandOnly);
            Sleep(3); // the cycle itself has its time
            SendCommand(s, f.end, 0, kModeCommandOnly);
            DelayUnits(static_cast<int32_t>(waitUs * 1000 / sim::SimClock::kDelayUnitNs));
            EXPECT_EQ(VerifyWord(s, 0x12, 0x34), taken) << f.device << " " << waitUs;
            EXPECT_EQ(bench.chip.WriteFailed(0x0000), !taken) << f.device << " " << waitUs;
        }
    }
}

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
