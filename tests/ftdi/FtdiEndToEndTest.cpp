// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on an FTDI chip in bit-bang mode, with the stand-in in place of
// libftdi1 (a board and a simulated chip on its pins, a USB latency of its
// own): a gpasm-built file of each family programmed, verified and read back
// in few transfers; the doctor on a board wired otherwise than the adapter
// says; a chip that is not there, not ours to open, another program's, or
// unplugged in the middle; the line test.
#include "DeviceTable.h"
#include "FtdiPort.h"
#include "OnePerFamily.h"
#include "ReadBack.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace korvex {
namespace {

using testing::Joined;
using testing::Quote;
using testing::RunToolWithErrors;
using Lines = std::vector<std::string>;

const std::string kStandIn = KORVEX_FTDI_STANDIN_PATH;
const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

class ThroughFtdi : public ::testing::Test {
protected:
    // korvex-cli through the stand-in; `environment` adds the stand-in's settings.
    testing::ToolResult Run(const std::string& arguments, const std::string& environment = "") {
        return RunToolWithErrors("LD_PRELOAD=" + Quote(kStandIn) +
                                 " KORVEX_STANDIN_DIR=" + Quote(dir.Path("")) +
                                 " KORVEX_FTDI_REPORT=" + Quote(dir.Path("report")) + " " +
                                 environment + " " + kCli + " " + arguments);
    }
    // A blank chip of `device` on the stand-in's board.
    void Blank(const std::string& device) {
        std::remove(dir.Path("ftdi.hex").c_str());
        ASSERT_EQ(testing::RunTool(kCli + " -q -p sim:" + Quote(dir.Path("ftdi.hex")) +
                                   " --device " + device + " id")
                      .exitCode,
                  0);
    }
    // The stand-in's counts of the latest run.
    std::map<std::string, uint64_t> Report() {
        std::map<std::string, uint64_t> counts;
        std::ifstream in(dir.Path("report"));
        std::string name;
        uint64_t value = 0;
        while (in >> name >> value) {
            counts[name] = value;
        }
        return counts;
    }
    testing::TempDir dir;
};

class FtdiFamily : public ThroughFtdi, public ::testing::WithParamInterface<testing::FamilyFile> {};

// The read's transfers: a few runs of reads for each memory, and one more
// for each chunk its bytes fill (a 16K-word chip's read fills several); bit
// by bit it would be one transfer an edge. The bytes are bounded by the
// chip's size: each cell a read command, its frame and an increment (28
// clocks), a clock at most three bytes (its two edges and a Delay byte).
uint64_t ReadTransferBound(const Device& device, uint64_t bytes) {
    constexpr uint64_t kRuns = 40;
    constexpr uint64_t kMostBytesPerCell = 28 * 3;
    const uint64_t cells = device.programWords + device.eepromBytes + 16U;
    EXPECT_LT(bytes, cells * kMostBytesPerCell) << "more bytes than a read of the chip takes";
    return kRuns + bytes / platform::FtdiPort::kChunkBytes;
}

// Each family programs, verifies and reads back through the chip's pins, in
// a handful of transfers where bit by bit it would take one an edge; the
// chip sees no command cut short and none it does not know.
TEST_P(FtdiFamily, ProgramVerifyAndReadInFewTransfers) {
    const std::string fixture = kFixtures + "/" + GetParam().fixture + "-inhx32.hex";
    const Device& device = *FindDevice(GetParam().device);
    Blank(GetParam().device);
    const auto programmed =
        Run("-p ftdi --device " + std::string(GetParam().device) + " program " + Quote(fixture));
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    const auto programming = Report();
    EXPECT_EQ(programming.at("cut-short"), 0U);
    EXPECT_EQ(programming.at("unknown-commands"), 0U);
    // Far fewer transfers than clocks: whole commands go in each.
    EXPECT_LT(programming.at("transfers") * 20, programming.at("clocks"));
    // The chip found by its device ID, where it has one (the search tries
    // the classic commands on an enhanced chip first: the read is named, so
    // that its stream alone is counted).
    const std::string named = " --device " + std::string(device.name);
    const auto verified = Run("-p ftdi:KX000001" + std::string(device.HasDeviceId() ? "" : named) +
                              " verify " + Quote(fixture));
    EXPECT_EQ(verified.exitCode, 0) << Joined(verified.errLines);
    const std::string copy = dir.Path("copy.hex");
    const auto read = Run("-p ftdi" + named + " read " + Quote(copy));
    ASSERT_EQ(read.exitCode, 0) << Joined(read.errLines);
    testing::ExpectReadHolds(device, copy, fixture, dir.Path("ftdi.hex"));
    const auto reading = Report();
    EXPECT_EQ(reading.at("cut-short"), 0U);
    EXPECT_EQ(reading.at("unknown-commands"), 0U);
    EXPECT_LT(reading.at("transfers"), ReadTransferBound(device, reading.at("bytes")));
}

TEST(OnePerFamily, HasEveryFamilyOfTheDeviceTable) {
    EXPECT_EQ(testing::FamiliesWithoutAFile(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(OnePerFamily, FtdiFamily, ::testing::ValuesIn(testing::OnePerFamily()),
                         testing::DeviceName{});

// A board wired with data out on D2, driven as ft232r (data out on D1): the
// doctor's cable check finds the pin the data line follows.
TEST_F(ThroughFtdi, TheDoctorFindsAMiswiredBoard) {
    const std::string board = dir.Write("board.conf", "vdd = ~2\nvpp = ~4\nclock = 0\n"
                                                      "data-out = 5\ndata-in = 3\n");
    const auto result = Run("-p ftdi doctor", "KORVEX_FTDI_ADAPTER=" + Quote(board));
    EXPECT_EQ(result.exitCode, 1);
    const std::string said = Joined(result.lines);
    EXPECT_NE(said.find("[fail] cable: wrong adapter? the data line does not follow data out (D1 "
                        "of the FT232R, the adapter ft232r's) but follows D5 of the FT232R."),
              std::string::npos)
        << said;
    // Wired as the adapter says, the doctor is satisfied.
    const auto healthy = Run("-p ftdi doctor");
    EXPECT_EQ(healthy.exitCode, 0) << Joined(healthy.lines);
    EXPECT_NE(Joined(healthy.lines).find("[ ok ] port: the FT232R can be used"), std::string::npos)
        << Joined(healthy.lines);
}

struct FtdiFault {
    const char* environment;
    const char* port;
    int status;
    std::vector<std::string> said;
};

void PrintTo(const FtdiFault& c, std::ostream* out) {
    *out << c.environment << " " << c.port;
}

class FtdiRefusal : public ThroughFtdi, public ::testing::WithParamInterface<FtdiFault> {};

TEST_P(FtdiRefusal, SaysWhatStandsInTheWay) {
    Blank("PIC16F877");
    const auto result = Run(std::string("-p ") + GetParam().port + " program " +
                                Quote(kFixtures + "/eeprom-inhx32.hex"),
                            GetParam().environment);
    EXPECT_EQ(result.exitCode, GetParam().status);
    const std::string said = Joined(result.errLines);
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in:\n" << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FtdiRefusal,
    ::testing::Values(
        FtdiFault{"KORVEX_FTDI_FAULT=absent", "ftdi", 3, {"There is no FTDI chip on USB"}},
        FtdiFault{"", "ftdi:OTHER1", 3, {"There is no FTDI chip of serial number OTHER1 on USB"}},
        FtdiFault{"KORVEX_FTDI_FAULT=eacces",
                  "ftdi",
                  3,
                  {"No permission to open an FTDI chip", "plugdev", "udev rule"}},
        FtdiFault{"KORVEX_FTDI_FAULT=busy", "ftdi", 3, {"another program is using it"}},
        FtdiFault{"KORVEX_FTDI_TYPE=BM", "ftdi", 3, {"FT232BM has no synchronous bit-bang mode"}},
        FtdiFault{"", "ftdi::B", 3, {"Cannot claim an FTDI chip"}},
        FtdiFault{"KORVEX_FTDI_FAULT=unplug:6",
                  "ftdi",
                  3,
                  {"The link to the FT232R stopped working", "the chip may be partly erased"}}));

// The doctor says which group a refused user lacks.
TEST_F(ThroughFtdi, TheDoctorNamesTheGroupARefusedUserLacks) {
    const auto result = Run("-p ftdi doctor", "KORVEX_FTDI_FAULT=eacces");
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(Joined(result.lines).find("[fail] port: No permission to open an FTDI chip"),
              std::string::npos);
    EXPECT_NE(Joined(result.lines).find("plugdev"), std::string::npos);
}

// The line test names the FTDI pins and the loopback passes on a board wired so.
TEST_F(ThroughFtdi, TheLineTestNamesTheChipsPins) {
    const auto result = Run("-p ftdi lines --hold 0");
    EXPECT_EQ(result.exitCode, 0) << Joined(result.errLines);
    const std::string steps = Joined(result.lines);
    EXPECT_NE(steps.find("Vpp on: D4 of the FT232R low (inverted)"), std::string::npos) << steps;
    EXPECT_NE(steps.find("[ ok ] loopback: data in (D3 of the FT232R) follows data out (D1 of "
                         "the FT232R)"),
              std::string::npos)
        << steps;
}

// A channel of a two-channel chip, by serial number and channel.
TEST_F(ThroughFtdi, AChannelOfAnFt2232) {
    Blank("PIC16F877");
    const auto result = Run("-p ftdi:KX000001:B id", "KORVEX_FTDI_TYPE=2232H");
    EXPECT_EQ(result.exitCode, 0) << Joined(result.errLines);
    EXPECT_NE(Joined(result.lines).find("PIC16F877"), std::string::npos);
}

} // namespace
} // namespace korvex
