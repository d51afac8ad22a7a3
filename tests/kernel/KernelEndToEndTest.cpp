// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on a machine whose kernel the stand-in plays: the real port code
// (ppdev's ioctls, the /proc lookups) runs as it would on a user's machine,
// with a simulated chip behind each port.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <linux/ppdev.h>

#include <cstdio>
#include <map>
#include <ostream>
#include <span>

namespace korvex {
namespace {

using testing::RunToolWithErrors;
using Lines = std::vector<std::string>;

const std::string kStandIn = KORVEX_STANDIN_PATH;
const std::string kCli = KORVEX_CLI_PATH;
const std::string kProbe = KORVEX_PROBE_PATH;
const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";

class ThroughTheKernel : public ::testing::Test {
protected:
    // The command line run with the stand-in for the kernel.
    testing::ToolResult Run(const std::string& arguments, const std::string& fault = "") {
        return RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" +
                                 dir.Path("") + "' KORVEX_STANDIN_FAULT='" + fault + "' " + kCli +
                                 " " + arguments);
    }
    std::string StateFile(int port) { return dir.Path("parport" + std::to_string(port) + ".hex"); }
    // What the chip behind a port holds, as a file of it, without the device ID
    // the file keeps.
    std::map<uint32_t, uint16_t> Chip(int port) {
        auto words = testing::ReferenceWords(StateFile(port));
        words.erase(0x2006);
        return words;
    }
    static std::map<uint32_t, uint16_t> FileCells() {
        auto words = testing::ReferenceWords(kFixture);
        for (auto& [address, word] : words) {
            word = static_cast<uint16_t>(address >= 0x2100 ? word & 0xFF : word & 0x3FFF);
        }
        return words;
    }
    static std::string Joined(const Lines& lines) {
        std::string text;
        for (const std::string& line : lines) {
            text += line + "\n";
        }
        return text;
    }

    testing::TempDir dir;
};

TEST_F(ThroughTheKernel, ProgramVerifyAndReadThroughParport0) {
    const auto programmed = Run("-p lpt1 program '" + kFixture + "'");
    EXPECT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    EXPECT_EQ(programmed.errLines, (Lines{"korvex-cli: programmed 33 words and verified them; the "
                                          "data EEPROM was erased and written from the file; "
                                          "checksum EE19H"}));
    EXPECT_EQ(Chip(0), FileCells());
    EXPECT_EQ(Run("-p lpt1 verify '" + kFixture + "'").exitCode, 0);
    const auto read = Run("-p lpt1 read '" + dir.Path("copy.hex") + "'");
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(testing::ReferenceWords(dir.Path("copy.hex")), FileCells());
    const auto id = Run("-p lpt1 id");
    ASSERT_FALSE(id.lines.empty());
    EXPECT_EQ(id.lines[0], "PIC16F877 revision 0 (device ID 09A0H)");
}

// The chip behind the port is the device its state file keeps: a PIC16F877A is
// found by its ID and programmed with its own algorithm.
TEST_F(ThroughTheKernel, ThePortsChipIsTheDeviceItsFileKeeps) {
    ASSERT_EQ(Run("-p sim:'" + StateFile(0) + "' --device PIC16F877A erase").exitCode, 0);
    const auto programmed = Run("--json -p lpt1 program '" + kFixture + "'");
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    EXPECT_NE(programmed.lines.at(0).find("\"device\":\"PIC16F877A\""), std::string::npos)
        << programmed.lines.at(0);
    EXPECT_EQ(Chip(0), FileCells());
    EXPECT_EQ(testing::ReferenceWords(StateFile(0)).at(0x2006), 0x0E20);
}

TEST_F(ThroughTheKernel, TheOtherPortByItsPathAndByItsAddress) {
    ASSERT_EQ(Run("-p /dev/parport1 program '" + kFixture + "'").exitCode, 0);
    EXPECT_EQ(Chip(1), FileCells());
    // LPT2 is the port whose base-addr file says 278H.
    EXPECT_EQ(Run("-p lpt2 verify '" + kFixture + "'").exitCode, 0);
    EXPECT_NE(Run("-p lpt1 verify '" + kFixture + "'").exitCode, 0); // parport0 is blank
}

struct FaultCase {
    const char* fault;
    std::vector<std::string> said; // parts of the message on standard error
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.fault;
}

class KernelFault : public ThroughTheKernel, public ::testing::WithParamInterface<FaultCase> {};

TEST_P(KernelFault, GivesItsMessageAndStatus3) {
    const auto result = Run("-p lpt1 program '" + kFixture + "'", GetParam().fault);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_TRUE(result.lines.empty());
    const std::string said = Joined(result.errLines);
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in:\n" << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KernelFault,
    ::testing::Values(
        FaultCase{"eacces",
                  {"Cannot use the parallel port at 378H.", "/dev/parport0: Permission denied",
                   "Raw port access: Operation not permitted", "lp group"}},
        FaultCase{"ebusy",
                  {"/dev/parport0: cannot claim it (Device or resource busy)",
                   "no other program holds the port"}},
        FaultCase{"enodev:400", {"The parallel port at 378H stopped working", "No such device"}},
        FaultCase{"eio:3000", {"stopped working", "Input/output error"}},
        FaultCase{"absent",
                  {"/dev/parport0: No such file or directory",
                   "no device at 378H is listed in /proc/ioports", "ppdev and parport_pc"}}),
    [](const auto& info) {
        std::string name = info.param.fault;
        return name.substr(0, name.find(':'));
    });

TEST_F(ThroughTheKernel, AnAdapterPluggedBackInWorksAtTheNextCommand) {
    EXPECT_EQ(Run("-p lpt1 program '" + kFixture + "'", "enodev:400").exitCode, 3);
    EXPECT_EQ(Run("-p lpt1 program '" + kFixture + "'").exitCode, 0);
    EXPECT_EQ(Chip(0), FileCells());
}

// Ctrl+C in the middle of programming: the port operation under way finishes,
// the lines are left as the window leaves them, the message says what the chip
// holds, and the exit status is 130. One Ctrl+C is enough.
TEST_F(ThroughTheKernel, CtrlCStopsProgrammingCleanly) {
    const std::string file = dir.Write("full.hex", testing::FullChipText());
    const std::string trace = dir.Path("wire");
    const auto result =
        RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" + dir.Path("") +
                          "' " + kCli + " -p lpt1 --trace '" + trace + "' program '" + file +
                          "' & pid=$!; "
                          // Ctrl+C once the words are being written (the erase's part
                          // of the trace is some 5 KB), however slow the start was.
                          "for i in $(seq 400); do [ \"$(stat -c %s '" +
                          trace +
                          "' 2>/dev/null || echo 0)\" -gt 100000 ] && break; sleep 0.05; "
                          "done; kill -INT $pid; wait $pid");
    EXPECT_EQ(result.exitCode, 130);
    ASSERT_EQ(result.errLines.size(), 1U) << Joined(result.errLines);
    EXPECT_EQ(result.errLines[0].rfind("korvex-cli: interrupted at word ", 0), 0U)
        << result.errLines[0];
    EXPECT_NE(result.errLines[0].find(" of 8192, "), std::string::npos) << result.errLines[0];
    EXPECT_NE(result.errLines[0].find(" done: the chip was erased and is partly written"),
              std::string::npos)
        << result.errLines[0];
    std::ifstream in(trace);
    Lines wire;
    for (std::string line; std::getline(in, line);) {
        wire.push_back(line);
    }
    ASSERT_GE(wire.size(), 2U);
    EXPECT_EQ((Lines{wire[wire.size() - 2], wire.back()}), (Lines{"out 37A 00", "out 378 03"}));
    // The chip behind the port holds what was written before the stop.
    const auto written = Chip(0);
    EXPECT_GT(written.size(), 0U);
    EXPECT_LT(written.size(), 8192U);
}

// The port lost in the middle of programming: the message says what the chip
// holds, and the chip behind the port holds that (to within the word under
// way when the port went).
TEST_F(ThroughTheKernel, ALostPortSaysWhatTheChipHolds) {
    const std::string file = dir.Write("full.hex", testing::FullChipText());
    const auto result = Run("-p lpt1 program '" + file + "'", "eio:40000");
    EXPECT_EQ(result.exitCode, 3);
    ASSERT_EQ(result.errLines.size(), 3U) << Joined(result.errLines);
    EXPECT_NE(result.errLines[0].find("stopped working"), std::string::npos);
    const std::string& holds = result.errLines[2];
    const std::string prefix = "korvex-cli: the chip is erased and ";
    ASSERT_EQ(holds.rfind(prefix, 0), 0U) << holds;
    const std::size_t written = std::stoul(holds.substr(prefix.size()));
    EXPECT_EQ(holds.substr(prefix.size() + std::to_string(written).size()),
              " of 8192 words are written");
    const std::size_t held = Chip(0).size();
    EXPECT_GT(held, 0U);
    EXPECT_TRUE(held == written || held + 1 == written) << held << " held, " << written << " said";
}

// A read that does not end, by Ctrl+C or a lost port, leaves the file it was
// to replace as it was, and says so; the chip was not changed.
TEST_F(ThroughTheKernel, AReadThatDoesNotEndLeavesTheFileAsItWas) {
    ASSERT_EQ(Run("-p lpt1 program '" + kFixture + "'").exitCode, 0);
    const std::string only = dir.Write("only.hex", "the only copy\n");
    const auto stopped = RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" +
                                           dir.Path("") + "' " + kCli + " -p lpt1 read '" + only +
                                           "' & sleep 0.5; kill -INT $!; wait $!");
    EXPECT_EQ(stopped.exitCode, 130);
    ASSERT_EQ(stopped.errLines.size(), 2U) << Joined(stopped.errLines);
    EXPECT_EQ(stopped.errLines[0].rfind("korvex-cli: interrupted at cell ", 0), 0U)
        << stopped.errLines[0];
    EXPECT_EQ(stopped.errLines[1], "korvex-cli: " + only + " is as it was before this command");
    EXPECT_EQ(testing::Slurp(only), "the only copy\n");

    const auto lost = Run("-p lpt1 read '" + only + "'", "eio:20000");
    EXPECT_EQ(lost.exitCode, 3);
    const std::string said = Joined(lost.errLines);
    EXPECT_NE(said.find("stopped working"), std::string::npos) << said;
    EXPECT_NE(said.find("the chip was not changed"), std::string::npos) << said;
    EXPECT_NE(said.find(only + " is as it was before this command"), std::string::npos) << said;
    EXPECT_EQ(testing::Slurp(only), "the only copy\n");
    EXPECT_EQ(Chip(0), FileCells());
}

// The probe's one request under the stand-in, on /dev/parport0 (the GPIO
// chips' are in GpioRequestsTest.cpp).
testing::ToolResult Probe(const std::string& device, unsigned long request) {
    char text[32];
    std::snprintf(text, sizeof text, "%lx", request);
    return testing::RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' " + kProbe + " " + device +
                                      text);
}

void ExpectEachRefused(const std::string& device, std::span<const unsigned long> wrong) {
    for (unsigned long request : wrong) {
        const auto result = Probe(device, request);
        EXPECT_EQ(result.exitCode, 97) << device << std::hex << request;
        ASSERT_FALSE(result.errLines.empty());
        EXPECT_EQ(result.errLines[0].rfind("kernel stand-in: ", 0), 0U);
    }
}

// A Tait board on the port: korvex-cli driving it as a Tait claims the port
// with the Tait's lines at rest and programs it; driving it as Korvex's own,
// nothing answers and the cable check names the board.
TEST_F(ThroughTheKernel, ATaitBoardOnTheRealPortCode) {
    const std::string tait = "KORVEX_STANDIN_ADAPTER=tait ";
    const auto programmed = testing::RunToolWithErrors(
        tait + "LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" + dir.Path("") + "' " + kCli +
        " -p lpt1 --adapter tait program '" + kFixture + "'");
    EXPECT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    EXPECT_EQ(Chip(0), FileCells());
    const auto wrong =
        testing::RunToolWithErrors(tait + "LD_PRELOAD='" + kStandIn + "' " + kCli + " -p lpt1 id");
    EXPECT_EQ(wrong.exitCode, 1);
    ASSERT_FALSE(wrong.errLines.empty());
    EXPECT_NE(wrong.errLines.back().find("wrong adapter? the data line does not follow data out "
                                         "(DB25 pin 1, the adapter korvex's) but follows DB25 "
                                         "pin 2."),
              std::string::npos)
        << wrong.errLines.back();
}

// The stand-in holds Korvex to the requests of linux/ppdev.h: any other ends the
// program, so a wrong request number, direction or size fails a test.
TEST(KernelStandIn, RefusesEveryRequestKorvexMustNotMake) {
    EXPECT_EQ(Probe("", PPWDATA).exitCode, 0);
    EXPECT_EQ(Probe("", PPRSTATUS).exitCode, 0);
    const unsigned long wrong[] = {
        PPRDATA,                        // the data register is never read
        PPRCONTROL,                     // nor the control register
        PPSETMODE,                      // no mode is set
        _IOC(_IOC_WRITE, 'p', 0x86, 4), // PPWDATA with an int's size
        _IOC(_IOC_READ, 'p', 0x84, 1),  // PPWCONTROL read instead of written
        _IOC(_IOC_WRITE, 'q', 0x86, 1), // not ppdev's type
    };
    ExpectEachRefused("", wrong);
}

} // namespace
} // namespace korvex
