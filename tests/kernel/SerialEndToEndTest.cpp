// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on a serial port's modem lines, with the stand-in playing the
// kernel's tty layer: a JDM board on /dev/ttyS0 programs, verifies and reads a
// chip of each family; a K8048 board on a USB serial cable, with the note on
// its cost; a refused open naming the dialout group; a board driven as the
// other one, diagnosed; a port lost in the middle; the line test.
#include "DeviceTable.h"
#include "OnePerFamily.h"
#include "ReadBack.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <fstream>

namespace korvex {
namespace {

using testing::Joined;
using testing::Quote;
using testing::RunToolWithErrors;

const std::string kStandIn = KORVEX_STANDIN_PATH;
const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

class ThroughSerial : public ::testing::Test {
public:
    testing::ToolResult Run(const std::string& arguments, const std::string& board = "jdm",
                            const std::string& fault = "") {
        return RunToolWithErrors(
            "LD_PRELOAD=" + Quote(kStandIn) + " KORVEX_STANDIN_DIR=" + Quote(dir.Path("")) +
            " KORVEX_STANDIN_SERIAL_ADAPTER=" + board + " KORVEX_STANDIN_FAULT=" + Quote(fault) +
            " " + kCli + " " + arguments);
    }
    void Blank(const std::string& device, const std::string& port = "ttyS0") {
        std::remove(dir.Path(port + ".hex").c_str());
        ASSERT_EQ(testing::RunTool(kCli + " -q -p sim:" + Quote(dir.Path(port + ".hex")) +
                                   " --device " + device + " id")
                      .exitCode,
                  0);
    }
    testing::TempDir dir;
};

class SerialFamily : public ThroughSerial,
                     public ::testing::WithParamInterface<testing::FamilyFile> {};

// A program, verify and read on `board`, the read file as the chip keeps it.
void ExpectRoundTrip(ThroughSerial& on, const std::string& board, const Device& device,
                     const std::string& fixture) {
    const std::string port = "-p serial:/dev/ttyS0 --adapter " + board;
    const std::string named = " --device " + std::string(device.name);
    const auto programmed = on.Run(port + named + " program " + Quote(fixture), board);
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    // The chip found by its device ID, where it has one.
    const auto verified =
        on.Run(port + (device.HasDeviceId() ? "" : named) + " verify " + Quote(fixture), board);
    EXPECT_EQ(verified.exitCode, 0) << Joined(verified.errLines);
    const std::string copy = on.dir.Path("copy.hex");
    const auto read = on.Run(port + named + " read " + Quote(copy), board);
    ASSERT_EQ(read.exitCode, 0) << Joined(read.errLines);
    testing::ExpectReadHolds(device, copy, fixture, on.dir.Path("ttyS0.hex"));
}

// Each family round trips on a JDM board; the enhanced mid-range, which takes
// 8.0-9.0 V on MCLR, cannot have it from a JDM board, whose Vpp is the port's
// own level: there the command refuses before the chip is touched, and the
// family round trips on a K8048 (its own supply; the 8-9 V note given).
TEST_P(SerialFamily, ProgramVerifyAndReadOnAJdmBoard) {
    const std::string fixture = kFixtures + "/" + GetParam().fixture + "-inhx32.hex";
    const Device& device = *FindDevice(GetParam().device);
    Blank(GetParam().device);
    if (!device.family->vpp.Narrow()) {
        ExpectRoundTrip(*this, "jdm", device, fixture);
        return;
    }
    const std::string before = testing::Slurp(dir.Path("ttyS0.hex"));
    const auto refused = Run("-p serial:/dev/ttyS0 --adapter jdm --device " +
                             std::string(device.name) + " program " + Quote(fixture));
    EXPECT_EQ(refused.exitCode, 1); // as for any adapter that cannot enter the device
    EXPECT_NE(Joined(refused.errLines)
                  .find("the adapter jdm cannot bring the " + std::string(device.name) +
                        " into programming mode: the " + device.name +
                        " takes 8.0 to 9.0 V on MCLR, and the adapter's programming voltage is "
                        "the serial port's own level"),
              std::string::npos)
        << Joined(refused.errLines);
    EXPECT_EQ(testing::Slurp(dir.Path("ttyS0.hex")), before);
    // Found by --device auto, it is refused as well, with nothing written.
    const auto found = Run("-p serial:/dev/ttyS0 --adapter jdm program " + Quote(fixture));
    EXPECT_EQ(found.exitCode, 1);
    EXPECT_NE(Joined(found.errLines).find("cannot bring the"), std::string::npos)
        << Joined(found.errLines);
    EXPECT_EQ(testing::Slurp(dir.Path("ttyS0.hex")), before);
    ExpectRoundTrip(*this, "k8048", device, fixture);
}

INSTANTIATE_TEST_SUITE_P(OnePerFamily, SerialFamily, ::testing::ValuesIn(testing::OnePerFamily()),
                         testing::DeviceName{});

// A K8048 on a USB serial cable: the note on what each line change costs
// there; and the reset says the JDM board keeps the chip in reset.
TEST_F(ThroughSerial, AK8048OnAUsbCableAndWhatAJdmBoardCannotDo) {
    Blank("PIC16F877", "ttyUSB0");
    const std::string fixture = kFixtures + "/eeprom-inhx32.hex";
    const auto programmed =
        Run("-p serial:/dev/ttyUSB0 --adapter k8048 program " + Quote(fixture), "k8048");
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    EXPECT_NE(Joined(programmed.errLines)
                  .find("/dev/ttyUSB0 is a USB serial cable: each change of a modem line costs "
                        "about a millisecond there"),
              std::string::npos)
        << Joined(programmed.errLines);
    const auto changes = testing::Slurp(dir.Path("ttyUSB0.changes"));
    EXPECT_GT(std::stoul(changes), 1000U); // every bit its own ioctls

    const auto reset = Run("-p serial:/dev/ttyS0 --adapter jdm reset");
    EXPECT_EQ(reset.exitCode, 0);
    EXPECT_NE(Joined(reset.errLines).find("stays in reset: the adapter holds MCLR low"),
              std::string::npos)
        << Joined(reset.errLines);
}

// A K8048 board (every line inverted) driven as a JDM one: its data line
// follows (both data lines are inverted), but Vpp comes when the PC means it
// off, and no chip answers; driven as itself, it does.
TEST_F(ThroughSerial, TheDoctorOnABoardDrivenAsAnother) {
    const auto result = Run("-p serial:/dev/ttyS0 --adapter jdm doctor", "k8048");
    EXPECT_EQ(result.exitCode, 1);
    const std::string said = Joined(result.lines);
    EXPECT_NE(said.find("[ ok ] cable: the data line follows the PC"), std::string::npos) << said;
    EXPECT_NE(said.find("[fail] chip: "), std::string::npos) << said;
    // A JDM board's supply comes from the port: the doctor says what that needs.
    EXPECT_NE(said.find("[note] supply: this adapter takes the target's supply and the "
                        "programming voltage from the port's own signal levels"),
              std::string::npos)
        << said;
    const auto healthy = Run("-p serial:/dev/ttyS0 --adapter k8048 doctor", "k8048");
    EXPECT_EQ(healthy.exitCode, 0) << Joined(healthy.lines);
}

struct SerialFault {
    const char* fault;
    const char* command;
    int status;
    std::vector<std::string> said;
};

void PrintTo(const SerialFault& c, std::ostream* out) {
    *out << c.fault << " " << c.command;
}

class SerialRefusal : public ThroughSerial, public ::testing::WithParamInterface<SerialFault> {};

TEST_P(SerialRefusal, SaysWhatStandsInTheWay) {
    Blank("PIC16F877");
    const auto result = Run(std::string("-p serial:/dev/ttyS0 --adapter jdm ") + GetParam().command,
                            "jdm", GetParam().fault);
    EXPECT_EQ(result.exitCode, GetParam().status);
    const std::string said = Joined(result.errLines) + Joined(result.lines);
    for (const std::string& part : GetParam().said) {
        EXPECT_NE(said.find(part), std::string::npos) << part << " in:\n" << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SerialRefusal,
    ::testing::Values(
        SerialFault{"eacces",
                    "erase",
                    3,
                    {"No permission to open /dev/ttyS0", "dialout group", "usermod -aG dialout"}},
        SerialFault{"eacces", "doctor", 3, {"[fail] port: No permission", "dialout"}},
        SerialFault{"ebusy", "erase", 3, {"/dev/ttyS0 is in use by another program"}},
        SerialFault{"eio:3000",
                    "erase",
                    3,
                    {"The serial port /dev/ttyS0 stopped working", "Input/output error"}}));

// No serial port of that name; no adapter given.
TEST_F(ThroughSerial, APortThatIsNotThereAndAnAdapterNotGiven) {
    const auto absent = Run("-p serial:/dev/ttyS9 --adapter jdm id");
    EXPECT_EQ(absent.exitCode, 3);
    EXPECT_NE(Joined(absent.errLines).find("There is no serial port /dev/ttyS9"),
              std::string::npos);
    const auto bare = Run("-p serial:/dev/ttyS0 id");
    EXPECT_EQ(bare.exitCode, 2);
    EXPECT_NE(Joined(bare.errLines).find("needs --adapter: jdm or k8048"), std::string::npos);
}

// The line test names the DE-9 pins, and the loopback passes.
TEST_F(ThroughSerial, TheLineTestNamesTheConnectorsPins) {
    const auto result = Run("-p serial:/dev/ttyS0 --adapter jdm lines --hold 0");
    EXPECT_EQ(result.exitCode, 0) << Joined(result.errLines);
    const std::string steps = Joined(result.lines);
    EXPECT_NE(steps.find("Vpp on: DE-9 pin 3 (TxD) of /dev/ttyS0 high"), std::string::npos)
        << steps;
    EXPECT_NE(steps.find("[ ok ] loopback: data in (DE-9 pin 8 (CTS) of /dev/ttyS0) follows"),
              std::string::npos)
        << steps;
}

} // namespace
} // namespace korvex
