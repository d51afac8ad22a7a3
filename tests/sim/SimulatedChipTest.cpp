// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedChip.h"
#include "DeviceOperations.h"
#include "MemoryDump.h"
#include "PortLines.h"
#include "RecordedWire.h"
#include "SerialTransfer.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using sim::SimulatedChip;
using Chip = SimulatedChip;

// The simulated chip behind the adapter at LPT1, driven through the device
// operations; its clock follows the waits they ask for.
class ChipFixture : public ::testing::Test {
protected:
    ChipFixture() : adapter(chip), installed(&adapter, &clock), state(testing::StartupState(1)) {
        adapter.SetClock(&clock);
    }

    void Advance(uint16_t address) {
        state->TargetAddress = address;
        AdvanceTo(*state);
    }
    bool ProgramAndVerify(uint16_t word) {
        const auto high = static_cast<uint8_t>(word >> 8);
        const auto low = static_cast<uint8_t>(word & 0xFF);
        ProgramWord(*state, high, low);
        if (!VerifyWord(*state, high, low)) {
            return false;
        }
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
        ++state->CurrentAddress;
        return true;
    }
    void ExpectNoFaults() {
        EXPECT_EQ(chip.Faults().cutShort, 0U);
        EXPECT_EQ(chip.Faults().clocksOutsideMode, 0U);
        EXPECT_EQ(chip.Faults().unknownCommands, 0U);
    }

    SimulatedChip chip;
    sim::SimulatedAdapter adapter;
    sim::SimClock clock;
    ScopedPort installed;
    std::unique_ptr<ProgrammerState> state;
};

// The window's erase, the code-protect disable procedure (DS39025F Section
// 2.5.1), takes every memory of a protected chip; an unprotected chip keeps its
// data EEPROM, which the document erases with Bulk Erase Data Memory instead.
TEST_F(ChipFixture, EraseClearsEveryMemoryOfAProtectedChipAndLeavesProgrammingModeAtZero) {
    chip.SetWord(0x0000, 0x0123);
    chip.SetWord(0x1FFF, 0x0000);
    chip.SetWord(0x2001, 0x0005);
    chip.SetWord(Chip::kConfigWordAddress, 0x3F32);
    chip.SetEepromByte(0x10, 0x42);
    chip.Protect();
    EraseDevice(*state);
    EXPECT_TRUE(sim::MemoryDump(chip).empty());
    EXPECT_EQ(chip.Word(Chip::kDeviceIdAddress), 0x09A0);
    EXPECT_EQ(chip.Mode(), sim::TargetMode::Programming);
    EXPECT_EQ(chip.Counter(), 0);
    ExpectNoFaults();
}

TEST_F(ChipFixture, EraseOfAnUnprotectedChipKeepsItsDataEeprom) {
    chip.SetWord(0x0000, 0x0123);
    chip.SetWord(0x2001, 0x0005);
    chip.SetWord(Chip::kConfigWordAddress, 0x3F32);
    chip.SetEepromByte(0x10, 0x42);
    EraseDevice(*state);
    EXPECT_EQ(sim::MemoryDump(chip), (std::vector<std::string>{"ee 10 42"}));
    ExpectNoFaults();
}

TEST_F(ChipFixture, ProgramsAndVerifiesWordsAtAdvancingAddresses) {
    EraseDevice(*state);
    const std::pair<uint16_t, uint16_t> words[] = {
        {0x0000, 0x3FFE}, {0x0001, 0x0000}, {0x0008, 0x2A55}, {0x1FFF, 0x1555}};
    for (const auto& [address, word] : words) {
        Advance(address);
        ASSERT_TRUE(ProgramAndVerify(word)) << std::hex << address;
    }
    EXPECT_EQ(sim::MemoryDump(chip), (std::vector<std::string>{"pm 0000 3FFE", "pm 0001 0000",
                                                               "pm 0008 2A55", "pm 1FFF 1555"}));
    // The counter wraps within program memory after 1FFFH.
    EXPECT_EQ(chip.Counter(), 0x0000);
    ExpectNoFaults();
}

TEST_F(ChipFixture, FlashCannotSetBitsSoTheWordDoesNotVerify) {
    EraseDevice(*state);
    chip.SetWord(0x0000, 0x0F0F);
    EXPECT_FALSE(ProgramAndVerify(0x30F0));
    EXPECT_EQ(chip.Word(0x0000), 0x0000);
}

TEST_F(ChipFixture, LoadConfigurationMovesTheCounterTo2000H) {
    EraseDevice(*state);
    Advance(0x0010);
    ASSERT_EQ(chip.Counter(), 0x0010);
    state->ConfigMode = true;
    state->TargetAddress = 0x2000;
    ProgramWord(*state, 0x00, 0x05);
    EXPECT_EQ(chip.Counter(), 0x2000);
    EXPECT_TRUE(VerifyWord(*state, 0x00, 0x05));
    EXPECT_EQ(chip.Word(0x2000), 0x0005);
    EXPECT_EQ(chip.Word(0x0010), Chip::kBlankWord);
}

TEST_F(ChipFixture, ConfigurationSpaceWrapsWithinItselfAndHasFixedCells) {
    EraseDevice(*state);
    state->ConfigMode = true;
    state->TargetAddress = 0x2000;
    ProgramWord(*state, 0x00, 0x00);
    for (int i = 0; i < 6; ++i) {
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
    }
    EXPECT_EQ(chip.Counter(), 0x2006);
    EXPECT_FALSE(VerifyWord(*state, 0x00, 0x00)); // device ID is read-only
    EXPECT_TRUE(VerifyWord(*state, 0x09, 0xA0));
    for (int i = 0; i < 0x2000 - 6; ++i) {
        SendCommand(*state, icsp::IncrementAddress, 0, kModeCommandOnly);
    }
    EXPECT_EQ(chip.Counter(), 0x2000);
}

TEST_F(ChipFixture, ChipEraseSequenceAwayFromTheConfigWordErasesProgramMemoryOnly) {
    chip.SetWord(0x0004, 0x0000);
    chip.SetWord(Chip::kConfigWordAddress, 0x3F32);
    chip.SetEepromByte(0, 0x00);
    EnterProgramMode(*state);
    for (uint8_t code :
         {icsp::BulkEraseSetup1, icsp::BulkEraseSetup2, icsp::BeginEraseProgramming}) {
        SendCommand(*state, code, 0, kModeCommandOnly);
    }
    EXPECT_EQ(sim::MemoryDump(chip), (std::vector<std::string>{"cfg 2007 3F32", "ee 00 00"}));
}

// Bulk Erase Setup1, Setup2 and Begin Erase/Programming after Load Data for
// Data Memory erase the data EEPROM alone (DS39025F Section 2.5.1).
TEST_F(ChipFixture, ChipEraseSequenceAfterADataLoadErasesTheEepromOnly) {
    chip.SetWord(0x0004, 0x0000);
    chip.SetEepromByte(0x20, 0x00);
    EnterProgramMode(*state);
    SendCommand(*state, 0x03, 0xFF, kModeWithData); // Load Data for Data Memory
    for (uint8_t code : {0x01, 0x07, 0x08}) {
        SendCommand(*state, code, 0, kModeCommandOnly);
    }
    Sleep(8);
    EXPECT_TRUE(VerifyDataByte(*state, 0xFF));
    EXPECT_EQ(sim::MemoryDump(chip), (std::vector<std::string>{"pm 0004 0000"}));
}

TEST_F(ChipFixture, CountsProtocolFaults) {
    EnterProgramMode(*state);
    SendCommand(*state, 0x3F, 0, kModeCommandOnly); // not a command of the chip
    EXPECT_EQ(chip.Faults().unknownCommands, 1U);
    // One bit of a command, then the supply goes.
    state->Delay = 0;
    PortOut(0x37A, 0);
    PortOut(0x378, 0x0B);
    PortOut(0x378, 0x0A);
    LeaveProgramMode(*state);
    EXPECT_EQ(chip.Faults().cutShort, 1U);
    PortOut(0x378, 0x03);
    PortOut(0x378, 0x02);
    EXPECT_EQ(chip.Faults().clocksOutsideMode, 1U);
}

TEST_F(ChipFixture, LogsDecodedCommandsWithTheirCounter) {
    EraseDevice(*state);
    ASSERT_GE(chip.Log().size(), 2U);
    const sim::DecodedCommand first = chip.Log().front();
    EXPECT_EQ(first.code, icsp::LoadConfiguration);
    EXPECT_TRUE(first.hasData);
    EXPECT_EQ(first.data, 0x3FF9);
    EXPECT_EQ(chip.Log().back().code, icsp::BeginProgrammingOnly);
    EXPECT_EQ(chip.CommandsDecoded(), 1U + 7 + 3 + 2 + 2);
}

TEST(SimulatedAdapter, NothingIsAttachedElsewhere) {
    Chip chip;
    sim::SimulatedAdapter adapter(chip, 0x378);
    adapter.Write(0x278, 0x0A);
    adapter.Write(0x27A, 0x01);
    EXPECT_EQ(chip.Mode(), sim::TargetMode::Reset);
    EXPECT_EQ(adapter.Read(0x279), sim::SimulatedAdapter::kEmptyPortStatus);
    adapter.Write(0x378, 0x0A);
    EXPECT_EQ(chip.Mode(), sim::TargetMode::Programming);
    EXPECT_EQ(adapter.Read(0x379), 0x40); // data line released: pulled up
    adapter.Write(0x37A, 0x01);
    EXPECT_EQ(adapter.Read(0x379), 0x00);
}

TEST(MemoryDump, ListsNonBlankCellsInAddressOrder) {
    Chip chip;
    chip.SetEepromByte(0xFF, 0x01);
    chip.SetWord(Chip::kConfigWordAddress, 0x3F72);
    chip.SetWord(0x2003, 0x000F);
    chip.SetWord(0x0100, 0x2805);
    chip.SetWord(0x2005, 0x0000); // no memory there
    EXPECT_EQ(sim::MemoryDump(chip), (std::vector<std::string>{"pm 0100 2805", "cfg 2003 000F",
                                                               "cfg 2007 3F72", "ee FF 01"}));
}

} // namespace
} // namespace korvex
