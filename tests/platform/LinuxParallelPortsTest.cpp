// SPDX-License-Identifier: GPL-3.0-or-later
#include "LinuxParallelPorts.h"
#include "ExpectedWire.h"
#include "FakeLinuxSystem.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "ParportLookup.h"
#include "PortCommands.h"
#include "ProgramCommand.h"
#include "RecordedWire.h"
#include "TraceView.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using platform::LinuxParallelPorts;
using testing::ExpectedWire;
using testing::FakeLinuxSystem;
using Calls = std::vector<std::string>;

const std::string kProc = "/fake/proc";

struct LookupCase {
    const char* name;
    std::map<std::string, std::string> files;
    uint16_t base;
    int parport;
    friend void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }
};

class Lookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheParportForABase) {
    FakeLinuxSystem system;
    system.files = GetParam().files;
    EXPECT_EQ(platform::FindParport(system, kProc, GetParam().base), GetParam().parport);
}

INSTANTIATE_TEST_SUITE_P(
    ProcTrees, Lookup,
    ::testing::Values(
        LookupCase{"ByBase",
                   {{kProc + "/parport0/base-addr", "888\t1912\n"},
                    {kProc + "/parport1/base-addr", "632\t1656\n"}},
                   0x278,
                   1},
        LookupCase{
            "PcieCardAtIndexZero", {{kProc + "/parport0/base-addr", "53264\t53256\n"}}, 0x378, 0},
        LookupCase{"Lpt2FallsBackToParport1", {}, 0x278, 1},
        LookupCase{
            "CardFoundByItsOwnBase", {{kProc + "/parport2/base-addr", "53264 53256\n"}}, 0xD010, 2},
        LookupCase{"NoneForAnUnknownBase", {{kProc + "/parport0/base-addr", "888\n"}}, 0x3BC, -1},
        LookupCase{"GarbageIsIgnored", {{kProc + "/parport0/base-addr", "x888\n"}}, 0x3BC, -1}),
    [](const auto& info) { return std::string(info.param.name); });

class Ppdev : public ::testing::Test {
protected:
    LinuxParallelPorts Ports() { return LinuxParallelPorts(system, kProc, "/dev/parport", "/io"); }
    FakeLinuxSystem system;
};

TEST_F(Ppdev, ClaimsWritesTheIdleStateAndMapsTheRegisters) {
    {
        LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
        EXPECT_FALSE(ports.Acquire(0x378));
        ports.Write(0x378, 0x0A);
        ports.Write(0x37A, 0x01);
        EXPECT_EQ(ports.Read(0x379), 0x40);
        ports.Write(0x379, 0xFF); // the status register cannot be written
    }
    EXPECT_EQ(system.calls,
              (Calls{"open /dev/parport0", "ioctl 7 PPEXCL", "ioctl 7 PPCLAIM",
                     "ioctl 7 PPWCONTROL 01", "ioctl 7 PPWDATA 0A", "ioctl 7 PPWCONTROL 01",
                     "ioctl 7 PPRSTATUS", "ioctl 7 PPRELEASE", "close 7"}));
}

// Another adapter's lines are put at rest as soon as the port is claimed: a
// Tait's inverted Vpp and Vdd pins (4 and 5) high, so that neither is on.
TEST_F(Ppdev, ClaimsWithAnotherAdaptersLinesAtRest) {
    {
        LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
        ports.SetIdle(0x00, 0x0C);
        EXPECT_FALSE(ports.Acquire(0x378));
    }
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0", "ioctl 7 PPEXCL", "ioctl 7 PPCLAIM",
                                   "ioctl 7 PPWCONTROL 00", "ioctl 7 PPWDATA 0C",
                                   "ioctl 7 PPRELEASE", "close 7"}));
}

TEST_F(Ppdev, RefusedOpenNamesWhatToCheckAndDropsWrites) {
    system.openError = EACCES;
    LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
    const auto refusal = ports.Acquire(0x378);
    ASSERT_TRUE(refusal);
    for (const char* part :
         {"378H", "/dev/parport0", "Permission denied", "ppdev", "parport_pc", "lp group",
          "other program",
          "No permission to open /dev/parport0: it belongs to the group lp, which you are not "
          "in. Join it with: sudo usermod -aG lp $USER, then log out and in again"}) {
        EXPECT_NE(refusal->find(part), std::string::npos) << part << " in " << *refusal;
    }
    system.calls.clear();
    ports.Write(0x37A, 1);
    EXPECT_EQ(ports.Read(0x379), 0);
    EXPECT_TRUE(system.calls.empty());
}

TEST_F(Ppdev, RefusedClaimClosesTheDevice) {
    system.claimError = EBUSY;
    LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
    const auto refusal = ports.Acquire(0x278);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("cannot claim"), std::string::npos);
    EXPECT_EQ(system.calls,
              (Calls{"open /dev/parport1", "ioctl 7 PPEXCL", "ioctl 7 PPCLAIM", "close 7"}));
}

TEST_F(Ppdev, RawIoOnlyWhereTheSystemListsTheDevice) {
    system.openError = ENOENT;
    system.iopermError = 0;
    system.files["/io"] = "0000-0cf7 : PCI Bus 0000:00\n  0378-037a : parport0\n";
    LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
    EXPECT_FALSE(ports.Acquire(0x378));
    ports.Write(0x378, 0x02);
    EXPECT_EQ(ports.Read(0x379), 0x40);
    // Only the bus window covers 278H: refused although ioperm would allow it.
    const auto refusal = ports.Acquire(0x278);
    ASSERT_TRUE(refusal);
    EXPECT_NE(refusal->find("no device at 278H is listed"), std::string::npos);
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0", "ioperm 378 3 1", "outb 37A 01",
                                   "outb 378 02", "inb 379", "open /dev/parport1"}));
    ports.ReleaseAll();
    EXPECT_EQ(system.calls.back(), "ioperm 378 3 0");
}

TEST_F(Ppdev, RefusalIsTriedAgainAtTheNextCommand) {
    system.openError = EACCES;
    LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
    EXPECT_TRUE(ports.Acquire(0x378));
    system.openError = 0; // the user joined the lp group
    EXPECT_FALSE(ports.Acquire(0x378));
}

// The commands with a real-port backend whose device goes away.
class LostPort : public ::testing::Test {
protected:
    LostPort() : ports(system, kProc, "/dev/parport", "/io"), state(testing::StartupState(1)) {}
    void Install() { installed.emplace(&ports, &noWaits); }

    NoWaits noWaits;
    FakeLinuxSystem system;
    LinuxParallelPorts ports;
    std::optional<ScopedPort> installed;
    std::unique_ptr<ProgrammerState> state;
    TraceLines events;
};

TEST_F(LostPort, RefusedPortShowsOneMessageAndRunsNothing) {
    system.openError = EACCES;
    Install();
    TraceView view(events.Sink(), "", 1, 1);
    EraseCommand(*state, view);
    ResetCommand(*state, view);
    ASSERT_EQ(events.lines.size(), 2U);
    EXPECT_EQ(events.lines[0].rfind("message Cannot use the parallel port at 378H.", 0), 0U);
    EXPECT_EQ(events.lines[0], events.lines[1]);
    for (const std::string& call : system.calls) {
        EXPECT_EQ(call.rfind("open", 0), 0U) << call;
    }
}

TEST_F(LostPort, ProgramOnARefusedPortStopsBeforeTheErase) {
    system.openError = EACCES;
    Install();
    TraceView view(events.Sink(), "", 1, 1);
    state->HexLength = -1;
    ProgrammingRun(*state, view).SpeedButton1Click();
    ASSERT_EQ(events.lines.size(), 2U);
    EXPECT_EQ(events.lines[0], "status0 Current LPT Port :1  (378H)");
    EXPECT_EQ(events.lines[1].rfind("message Cannot use", 0), 0U);
}

TEST_F(LostPort, FailureMidRunStopsTheRunWithAMessage) {
    // The claim's idle write and the whole erase get through; the first word does not.
    ExpectedWire erase(0x378, 0);
    erase.Erase();
    system.writesBeforeFailure = static_cast<int>(
        1 +
        std::count_if(erase.lines.begin(), erase.lines.end(),
                      [](const std::string& l) { return l.rfind("out", 0) == 0; }) +
        10);
    Install();
    TraceView view(events.Sink(), "", 1, 1);
    LoadText(*state, ":0400000001020304F2\r\n:0400100001020304E2\r\n:00000001FF\r\n");
    ProgrammingRun(*state, view).SpeedButton1Click();
    ASSERT_EQ(events.lines.size(), 4U);
    EXPECT_EQ(events.lines[2], "gauge 0"); // the first word, after a complete erase
    EXPECT_EQ(events.lines.back().rfind("message The parallel port at 378H stopped working", 0), 0U)
        << events.lines.back();
    for (const std::string& line : events.lines) {
        EXPECT_EQ(line.find("Verify error"), std::string::npos);
        EXPECT_EQ(line.find("complete"), std::string::npos);
    }
    // Nothing is sent once the port has failed.
    std::size_t failed = 0;
    while (failed < system.calls.size() &&
           system.calls[failed].find("failed") == std::string::npos) {
        ++failed;
    }
    EXPECT_EQ(failed, system.calls.size() - 1);
}

TEST_F(LostPort, FailureInTheEraseIsReported) {
    system.writesBeforeFailure = 10;
    Install();
    TraceView view(events.Sink(), "", 1, 1);
    EXPECT_FALSE(EraseCommand(*state, view));
    ASSERT_EQ(events.lines.size(), 1U);
    EXPECT_NE(events.lines[0].find("stopped working"), std::string::npos);
}

TEST_F(LostPort, PortThatFailedIsOpenedAgainAtTheNextCommand) {
    system.writesBeforeFailure = 10;
    Install();
    TraceView view(events.Sink(), "", 1, 1);
    EXPECT_FALSE(EraseCommand(*state, view));
    system.writesBeforeFailure = -1; // the adapter is plugged back in
    system.calls.clear();
    EXPECT_TRUE(ResetCommand(*state, view));
    EXPECT_EQ(system.calls,
              (Calls{"ioctl 7 PPRELEASE", "close 7", "open /dev/parport0", "ioctl 7 PPEXCL",
                     "ioctl 7 PPCLAIM", "ioctl 7 PPWCONTROL 01", "ioctl 7 PPWDATA 00",
                     "ioctl 7 PPWCONTROL 00", "ioctl 7 PPWDATA 02"}));
    EXPECT_EQ(events.lines.size(), 1U); // no further message
}

TEST_F(Ppdev, OnlyBaseToBasePlusTwoBelongToAPort) {
    LinuxParallelPorts ports(system, kProc, "/dev/parport", "/io");
    ports.Write(0x37B, 0x01); // no port's register: not a reason to open one
    EXPECT_TRUE(system.calls.empty());
    EXPECT_FALSE(ports.Acquire(0x378));
    ports.Write(0x37B, 0x01);
    ports.Write(0x37A, 0x00);
    EXPECT_EQ(system.calls, (Calls{"open /dev/parport0", "ioctl 7 PPEXCL", "ioctl 7 PPCLAIM",
                                   "ioctl 7 PPWCONTROL 01", "ioctl 7 PPWCONTROL 00"}));
}

} // namespace
} // namespace korvex
