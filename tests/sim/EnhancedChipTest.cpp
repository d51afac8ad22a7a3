// SPDX-License-Identifier: GPL-3.0-or-later
// The enhanced mid-range's simulated silicon, driven on the wire: the key
// decoded bit by bit with MCLR held low (the right key in the right order
// enters; any other, or LVP off, leaves the chip in reset), the hold after
// entry, rows written through the part's latches into the row the counter is
// in, each cycle's time, calibration words no erase or write reaches, LVP
// kept on by a chip entered by the key, and the erases of a protected chip.
#include "EnhancedBench.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex {
namespace {

using testing::Board;
using testing::EnhancedBench;

constexpr FrameFormat kFrame{};
constexpr uint8_t kLoadConfiguration = 0x00;
constexpr uint8_t kLoadProgram = 0x02;
constexpr uint8_t kLoadData = 0x03;
constexpr uint8_t kReadProgram = 0x04;
constexpr uint8_t kReadData = 0x05;
constexpr uint8_t kIncrement = 0x06;
constexpr uint8_t kBeginInternal = 0x08;
constexpr uint8_t kBulkEraseProgram = 0x09;
constexpr uint8_t kEndExternal = 0x0A;
constexpr uint8_t kBulkEraseData = 0x0B;
constexpr uint8_t kRowErase = 0x11;
constexpr uint8_t kResetAddress = 0x16;
constexpr uint8_t kBeginExternal = 0x18;
constexpr uint32_t kHoldUs = 250; // TENTH
constexpr KeySequence kKey{0x4D434850, 32, false, 1};

// The wire as a test drives it: entries, commands, walks and reads.
struct Wire {
    explicit Wire(const char* device, Board board = Board::Key)
        : bench(*FindDevice(device), board) {}

    void Enter(const KeySequence& key = kKey, uint32_t holdUs = kHoldUs) {
        if (bench.wiredAs.Has(Line::Mclr)) {
            bench.link.Enter(Entry::Key, &key);
        } else {
            bench.link.Enter(Entry::VddFirst);
        }
        bench.link.Wait(holdUs);
    }
    void Send(uint8_t code) { bench.link.Command(kFrame, code); }
    void Load(uint8_t code, uint16_t value) { bench.link.Load(kFrame, code, value); }
    uint16_t Read(uint8_t code = kReadProgram) {
        return static_cast<uint16_t>(bench.link.Read(kFrame, code));
    }
    void Wait(uint32_t us) { bench.link.Wait(us); }
    // The counter to `address`: Load Configuration or Reset Address, then increments.
    void WalkTo(uint16_t address) {
        uint16_t from = 0;
        if (address >= 0x8000) {
            Load(kLoadConfiguration, 0x3FFF);
            from = 0x8000;
        } else {
            Send(kResetAddress);
        }
        for (; from < address; ++from) {
            Send(kIncrement);
        }
    }
    uint16_t ReadAt(uint16_t address) {
        WalkTo(address);
        return Read();
    }
    sim::SimulatedChip& Chip() { return bench.chip; }

    EnhancedBench bench;
};

struct KeyCase {
    const char* name;
    KeySequence key;
    bool lvpOn;
    bool enters;  // programming mode, at some clock
    bool answers; // the device ID read after the key
};

void PrintTo(const KeyCase& c, std::ostream* out) {
    *out << c.name;
}

class KeyEntry : public ::testing::TestWithParam<KeyCase> {};

// The device ID answers only after the key itself, least significant bit
// first with its 33rd clock, on a chip whose LVP bit is set.
TEST_P(KeyEntry, OnlyTheKeyInItsOrderEntersAChipWithLvpOn) {
    const KeyCase& c = GetParam();
    Wire wire("PIC16F1847");
    if (!c.lvpOn) {
        wire.Chip().SetWord(0x8008, 0x1FFF);
    }
    wire.Enter(c.key);
    const uint16_t id = wire.ReadAt(0x8006);
    EXPECT_EQ(wire.Chip().Mode() == sim::TargetMode::Programming, c.enters);
    EXPECT_EQ(wire.Chip().EnteredByKey(), c.enters);
    EXPECT_EQ(id == 0x1480, c.answers) << std::hex << id;
    if (!c.enters) {
        EXPECT_EQ(wire.Chip().Mode(), sim::TargetMode::Reset); // MCLR still held low
        EXPECT_EQ(wire.Chip().CommandsDecoded(), 0U);
    }
    // Letting MCLR go ends programming mode: the chip runs.
    wire.bench.link.Leave();
    EXPECT_EQ(wire.Chip().Mode(), sim::TargetMode::Running);
    EXPECT_FALSE(wire.Chip().EnteredByKey());
}

INSTANTIATE_TEST_SUITE_P(
    EnhancedMidRange, KeyEntry,
    ::testing::Values(KeyCase{"TheKey", kKey, true, true, true},
                      KeyCase{
                          "MostSignificantBitFirst", {0x4D434850, 32, true, 1}, true, false, false},
                      KeyCase{"AnotherKey", {0x4D434851, 32, false, 1}, true, false, false},
                      // The first command's first clock is taken as the 33rd: the chip
                      // enters then, and the commands after come too soon and out of step.
                      KeyCase{"WithoutThe33rdClock", {0x4D434850, 32, false, 0}, true, true, false},
                      KeyCase{"LvpOff", kKey, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Commands clocked before TENTH has passed after either entry are lost.
TEST(EnhancedChip, TakesNoCommandBeforeTheHoldAfterEntry) {
    for (const Board board : {Board::Key, Board::HighVoltage}) {
        Wire wire("PIC16F1939", board);
        wire.Enter(kKey, 0);
        EXPECT_NE(wire.ReadAt(0x8006), 0x23C0);
        EXPECT_GT(wire.Chip().Faults().tooSoonAfterEntry, 0U);
        wire.Enter(kKey, kHoldUs);
        EXPECT_EQ(wire.ReadAt(0x8006), 0x23C0);
    }
}

struct RowCase {
    const char* device;
    uint16_t latches;
};

class Rows : public ::testing::TestWithParam<RowCase> {};

// A row's words go into the latches the counter's low bits choose; Begin
// Internally Timed Programming writes them into the row the counter is in
// then. Latches not loaded leave their cells as they are.
TEST_P(Rows, BeginWritesTheLatchesIntoTheCountersRow) {
    const RowCase& c = GetParam();
    Wire wire(c.device);
    wire.Enter();
    const uint16_t n = c.latches;
    wire.WalkTo(n); // the second row
    for (uint16_t i = 0; i + 1 < n; ++i) {
        wire.Load(kLoadProgram, static_cast<uint16_t>(0x1000 + i));
        wire.Send(kIncrement);
    }
    wire.Send(kBeginInternal); // the row's last latch left blank
    wire.Wait(2500);
    for (uint16_t i = 0; i + 1 < n; ++i) {
        EXPECT_EQ(wire.Chip().Word(static_cast<uint16_t>(n + i)), 0x1000 + i) << i;
    }
    EXPECT_EQ(wire.Chip().Word(static_cast<uint16_t>(2 * n - 1)), 0x3FFF);
    EXPECT_EQ(wire.Chip().Word(0), 0x3FFF);
    // Loaded in one row, begun from the next: the words land in the next.
    wire.WalkTo(0);
    wire.Load(kLoadProgram, 0x0ABC);
    for (uint16_t i = 0; i < 2 * n; ++i) {
        wire.Send(kIncrement);
    }
    wire.Send(kBeginInternal);
    wire.Wait(2500);
    EXPECT_EQ(wire.Chip().Word(0), 0x3FFF);
    EXPECT_EQ(wire.Chip().Word(static_cast<uint16_t>(2 * n)), 0x0ABC);
}

INSTANTIATE_TEST_SUITE_P(EightSixteenAndThirtyTwo, Rows,
                         ::testing::Values(RowCase{"PIC16F1939", 8}, RowCase{"PIC12F1822", 16},
                                           RowCase{"PIC16F1847", 32}),
                         [](const auto& info) { return std::string(info.param.device); });

struct CycleCase {
    const char* name;
    void (*start)(Wire& wire); // the cycle begun, from programming mode
    uint16_t address;          // the cell it changes
    uint16_t wanted;           // and what it leaves there
    uint32_t neededUs;
};

void PrintTo(const CycleCase& c, std::ostream* out) {
    *out << c.name;
}

void RowWrite(Wire& wire) {
    wire.WalkTo(0x0040);
    wire.Load(kLoadProgram, 0x2AAA);
    wire.Send(kBeginInternal);
}
void ConfigurationWrite(Wire& wire) {
    wire.WalkTo(0x8007);
    wire.Load(kLoadProgram, 0x3FE4);
    wire.Send(kBeginInternal);
}
void UserIdWrite(Wire& wire) {
    wire.WalkTo(0x8002);
    wire.Load(kLoadProgram, 0x0123);
    wire.Send(kBeginInternal);
}
void EepromWrite(Wire& wire) {
    wire.WalkTo(0x0005);
    wire.Load(kLoadData, 0x5A);
    wire.Send(kBeginInternal);
}
void ProgramBulkErase(Wire& wire) {
    wire.Chip().SetWord(0x0100, 0x0000);
    wire.WalkTo(0x0000);
    wire.Send(kBulkEraseProgram);
}
void RowErase(Wire& wire) {
    wire.Chip().SetWord(0x0100, 0x0000);
    wire.WalkTo(0x0100);
    wire.Send(kRowErase);
}

class Cycles : public ::testing::TestWithParam<CycleCase> {};

// Each cycle takes with its time and not with a little less: the cell then
// holds what it held (or half of the change) and is marked a failed write.
TEST_P(Cycles, NeedTheirTime) {
    const CycleCase& c = GetParam();
    for (const bool enough : {true, false}) {
        Wire wire("PIC16F1847");
        wire.Enter();
        c.start(wire);
        wire.Wait(enough ? c.neededUs : c.neededUs - 100);
        wire.Send(kIncrement); // the next command's first edge ends the cycle
        const bool eeprom = c.address >= 0xF000;
        const auto at = static_cast<uint8_t>(c.address - 0xF000);
        const uint16_t held = eeprom ? wire.Chip().EepromByte(at) : wire.Chip().Word(c.address);
        const bool failed =
            eeprom ? wire.Chip().EepromWriteFailed(at) : wire.Chip().WriteFailed(c.address);
        EXPECT_EQ(held == c.wanted, enough) << (enough ? "with its time" : "too soon");
        EXPECT_EQ(failed, !enough);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EnhancedMidRange, Cycles,
    ::testing::Values(CycleCase{"Row", RowWrite, 0x0040, 0x2AAA, 2500},
                      CycleCase{"ConfigurationWord", ConfigurationWrite, 0x8007, 0x3FE4, 5000},
                      CycleCase{"UserId", UserIdWrite, 0x8002, 0x0123, 2500},
                      CycleCase{"EepromByte", EepromWrite, 0xF005, 0x5A, 4000},
                      CycleCase{"BulkErase", ProgramBulkErase, 0x0100, 0x3FFF, 5000},
                      CycleCase{"RowErase", RowErase, 0x0100, 0x3FFF, 2500}),
    [](const auto& info) { return std::string(info.param.name); });

// The calibration words (and the device ID and revision words) stay through
// every erase and every write; SetWord sets them as the factory did.
TEST(EnhancedChip, CalibrationWordsSurviveEveryEraseAndWrite) {
    Wire wire("PIC16F1709"); // eight calibration words from 8009H, a revision word
    const uint16_t factory[] = {wire.Chip().Word(0x8009), wire.Chip().Word(0x8010)};
    const uint16_t revision = wire.Chip().Word(0x8005);
    EXPECT_NE(factory[0], 0x3FFF);
    EXPECT_NE(revision, 0x3FFF);
    wire.Enter();
    wire.WalkTo(0x8009);
    wire.Load(kLoadProgram, 0x0000);
    wire.Send(kBeginInternal);
    wire.Wait(5000);
    wire.WalkTo(0x8000);
    wire.Send(kBulkEraseProgram); // the configuration space's erase
    wire.Wait(5000);
    wire.Send(kRowErase); // the user IDs' row
    wire.Wait(2500);
    wire.WalkTo(0);
    wire.Send(kBulkEraseProgram);
    wire.Wait(5000);
    EXPECT_EQ(wire.ReadAt(0x8009), factory[0]);
    EXPECT_EQ(wire.ReadAt(0x8010), factory[1]);
    EXPECT_EQ(wire.ReadAt(0x8005), revision);
    EXPECT_EQ(wire.ReadAt(0x8006), 0x3054);
}

// Entered by the key, a write that clears LVP leaves it set; entered by high
// voltage it clears, and the chip then refuses the key.
TEST(EnhancedChip, KeepsLvpOnWhenEnteredByTheKey) {
    for (const Board board : {Board::Key, Board::HighVoltage}) {
        Wire wire("PIC16F1459", board);
        wire.Enter();
        wire.WalkTo(0x8008);
        wire.Load(kLoadProgram, 0x1FFF);
        wire.Send(kBeginInternal);
        wire.Wait(5000);
        EXPECT_EQ(wire.Read() & 0x2000, board == Board::Key ? 0x2000 : 0)
            << wire.bench.wiredAs.name;
    }
    Wire wire("PIC16F1459");
    wire.Chip().SetWord(0x8008, 0x1FFF);
    wire.Enter();
    EXPECT_NE(wire.ReadAt(0x8006), 0x3023);
}

// Protected (CP clear), program memory reads 0000H and neither its bulk erase
// in program space nor a row erase takes anything; the configuration space's
// bulk erase takes it all, and with CPD clear the data EEPROM too.
TEST(EnhancedChip, AProtectedChipIsErasedOnlyFromTheConfigurationSpace) {
    Wire wire("PIC16F1827");
    wire.Chip().SetWord(0x0010, 0x1234);
    wire.Chip().SetEepromByte(0x03, 0x77);
    wire.Chip().Protect();
    wire.Enter();
    EXPECT_EQ(wire.ReadAt(0x0010), 0x0000);
    wire.WalkTo(0x0003);
    EXPECT_EQ(wire.Read(kReadData) & 0xFF, 0x00);
    wire.WalkTo(0x0010);
    wire.Send(kRowErase);
    wire.Wait(2500);
    wire.Send(kBulkEraseProgram);
    wire.Wait(5000);
    EXPECT_EQ(wire.Chip().Word(0x0010), 0x1234);
    wire.WalkTo(0x8000);
    wire.Send(kBulkEraseProgram);
    wire.Wait(5000);
    EXPECT_EQ(wire.Chip().Word(0x0010), 0x3FFF);
    EXPECT_EQ(wire.Chip().Word(0x8007), 0x3FFF);
    EXPECT_EQ(wire.Chip().EepromByte(0x03), 0xFF);
    // Unprotected, the bulk erases take one memory each.
    wire.WalkTo(0); // the erase's cycle ended
    wire.Chip().SetWord(0x0010, 0x1234);
    wire.Chip().SetEepromByte(0x03, 0x77);
    wire.Send(kBulkEraseData);
    wire.Wait(5000);
    EXPECT_EQ(wire.Chip().Word(0x0010), 0x1234);
    EXPECT_EQ(wire.Chip().EepromByte(0x03), 0xFF);
}

// The DS41397 and DS41442 parts take no externally timed write of a
// configuration word; the others do, ended by End Externally Timed.
TEST(EnhancedChip, ConfigurationWordsByTheProgrammersTimingWhereThePartTakesIt) {
    for (const auto& [device, takes] : {std::pair("PIC16F1939", false),
                                        {"PIC16F1513", false},
                                        {"PIC16F1847", true},
                                        {"PIC16F1709", true}}) {
        Wire wire(device);
        wire.Enter();
        wire.WalkTo(0x8007);
        wire.Load(kLoadProgram, 0x3F7F);
        wire.Send(kBeginExternal);
        wire.Wait(2100);
        wire.Send(kEndExternal);
        wire.Wait(300);
        EXPECT_EQ((wire.ReadAt(0x8007) & 0x0080) == 0, takes) << device;
    }
}

// The counter wraps within each space, and Reset Address takes it to 0 from
// either.
TEST(EnhancedChip, TheCounterWrapsWithinEachSpace) {
    Wire wire("PIC16F1939");
    wire.Enter();
    wire.WalkTo(0x8000);
    EXPECT_EQ(wire.Chip().Counter(), 0x8000);
    wire.Send(kResetAddress);
    EXPECT_EQ(wire.Chip().Counter(), 0x0000);
    for (uint32_t i = 0; i < 0x8000; ++i) {
        wire.Send(kIncrement);
    }
    EXPECT_EQ(wire.Chip().Counter(), 0x0000);
    wire.Load(kLoadConfiguration, 0x3FFF);
    for (uint32_t i = 0; i < 0x8000; ++i) {
        wire.Send(kIncrement);
    }
    EXPECT_EQ(wire.Chip().Counter(), 0x8000);
}

} // namespace
} // namespace korvex
