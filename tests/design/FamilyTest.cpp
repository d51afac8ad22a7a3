// SPDX-License-Identifier: GPL-3.0-or-later
// The window's run on another device of the family, and the PIC16F87XA's write
// latches as its simulated chip keeps them.
#include "ChipSheets.h"
#include "DeviceOperations.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "RecordedWire.h"
#include "SerialTransfer.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TraceView.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::HexText;
using testing::kEndRecord;
using Lines = std::vector<std::string>;

const sim::ChipSheet& A877 = *sim::FindSheet("PIC16F877A");

// The window programs a PIC16F877 whatever is in the socket: on an A version
// its run stops at a verify error, as it would on silicon.
TEST(Family, ThePic16F877RunFailsVerifyOnAPic16F877aAsOnSilicon) {
    sim::SimulatedChip chip(A877);
    sim::SimulatedAdapter adapter(chip);
    NoWaits waits;
    ScopedPort installed(&adapter, &waits);
    auto state = testing::StartupState(1);
    LoadText(*state, HexText({DataRecord(0x0000, {0x2805, 0x0000}), kEndRecord}));
    TraceLines events;
    TraceView view(events.Sink(), "", 1, 1);
    ProgrammingRun run(*state, view);
    run.SpeedButton1Click();
    EXPECT_EQ(run.Outcome(), RunOutcome::VerifyFailed);
    EXPECT_EQ(events.lines.back(),
              "message Verify error ! at Address 0000H\\n\\rPlease change Delay");
}

// The PIC16F87XA's latches: words load into the latch the counter selects, and
// reach the cells only when an externally timed cycle is ended.
TEST(Pic16F87xaChip, LatchesReachTheCellsAtEndProgramming) {
    sim::SimulatedChip chip(A877);
    sim::SimulatedAdapter adapter(chip);
    testing::RecordedWire wire(&adapter);
    auto state = testing::StartupState(0);
    EnterProgramMode(*state);
    state->TargetAddress = 0x0A; // latch 2 of the block 0008H-000FH
    AdvanceTo(*state);
    SendCommand(*state, 0x02, 0x1234, kModeWithData);
    SendCommand(*state, 0x06, 0, kModeCommandOnly);
    SendCommand(*state, 0x02, 0x0567, kModeWithData);
    SendCommand(*state, 0x18, 0, kModeCommandOnly);
    EXPECT_EQ(chip.Word(0x0A), 0x3FFF); // not yet
    SendCommand(*state, 0x17, 0, kModeCommandOnly);
    EXPECT_EQ(sim::MemoryDump(chip), (Lines{"pm 000A 1234", "pm 000B 0567"}));
    // The PIC16F87X's Bulk Erase Setup steps are not its commands.
    SendCommand(*state, 0x01, 0, kModeCommandOnly);
    EXPECT_EQ(chip.Faults().unknownCommands, 1U);
}

} // namespace
} // namespace korvex
