// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on the simulated chip with files that fill it, as full-memory
// exports write them (every program word, the blank ones too, the last one
// set, blank ID locations after it, records across byte address 4000H); every
// family on a worst-case part; and the PIC16F87X's erase on a protected and an
// unprotected chip.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <string>

namespace korvex {
namespace {

using testing::Cells;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

struct DeviceFile {
    const char* device;
    const char* fixture;
    friend void PrintTo(const DeviceFile& c, std::ostream* os) {
        *os << c.device << " " << c.fixture;
    }
};

std::string CaseName(const ::testing::TestParamInfo<DeviceFile>& info) {
    std::string name = std::string(info.param.device) + "_" + info.param.fixture;
    for (char& c : name) {
        c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return name;
}

class FullMemory : public ::testing::TestWithParam<DeviceFile> {
protected:
    std::string Fixture() const { return kFixtures + "/" + GetParam().fixture + ".hex"; }
    std::string Sim() const {
        return kCli + " -p sim:" + Quote(dir.Path("chip.hex")) + " --device " + GetParam().device;
    }
    testing::TempDir dir;
};

// After the last program word the chip's counter wraps to 0000H; the blank ID
// locations are checked at 2000H-2003H, where they are.
TEST_P(FullMemory, ProgramsVerifiesAndReadsBackTheFile) {
    const auto programmed = RunToolWithErrors(Sim() + " program " + Quote(Fixture()));
    ASSERT_EQ(programmed.exitCode, 0) << programmed.errLines.back();
    const auto verified = RunToolWithErrors(Sim() + " verify " + Quote(Fixture()));
    EXPECT_EQ(verified.exitCode, 0) << verified.errLines.back();
    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(Sim() + " read " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(Cells(copy), Cells(Fixture()));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FullMemory,
    ::testing::Values(DeviceFile{"PIC16F877", "fullmem877-inhx32"},
                      DeviceFile{"PIC16F877", "fullmem877-straddle-inhx32"},
                      // 0000H, and 1FFEH-2001H in one record across byte address 4000H.
                      DeviceFile{"PIC16F877", "wrap877-inhx32"},
                      DeviceFile{"PIC16F876", "wrap877-inhx32"},
                      DeviceFile{"PIC16F873", "fullmem873-inhx32"},
                      DeviceFile{"PIC16F883", "fullmem883-inhx32"}),
    CaseName);

class WorstCasePart : public ::testing::TestWithParam<DeviceFile> {};

// korvex-cli waits the longest time of every cycle, so a worst-case part (the
// slow fault) programs and verifies on every family.
TEST_P(WorstCasePart, ProgramsAndVerifies) {
    testing::TempDir dir;
    const std::string fixture = Quote(kFixtures + "/" + GetParam().fixture + ".hex");
    const std::string sim =
        kCli + " -p sim:" + Quote(dir.Path("chip.hex")) + " --device " + GetParam().device;
    const auto programmed = RunToolWithErrors(sim + " --fault slow program " + fixture);
    ASSERT_EQ(programmed.exitCode, 0) << programmed.errLines.back();
    EXPECT_EQ(RunTool(sim + " --fault slow verify " + fixture).exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryFamily, WorstCasePart,
                         ::testing::Values(DeviceFile{"PIC16F877", "eeprom-inhx32"},
                                           DeviceFile{"PIC16F877A", "blinka-inhx32"},
                                           DeviceFile{"PIC16F84A", "counter84a-inhx32"},
                                           DeviceFile{"PIC16F628A", "serial628a-inhx32"},
                                           DeviceFile{"PIC16F88", "adc88-inhx32"},
                                           DeviceFile{"PIC16F819", "pwm819-inhx32"},
                                           DeviceFile{"PIC16F883", "fullmem883-inhx32"},
                                           DeviceFile{"PIC16F887", "clock887-inhx32"}),
                         CaseName);

// DS39025 section 2.5.1: the code-protect disable procedure erases the data
// EEPROM of a protected chip only; an unprotected one is erased with Bulk Erase
// Program Memory and Bulk Erase Data Memory. Either way a code-only file leaves
// none of the old EEPROM data, on a typical and on a worst-case part.
TEST(CliPic16F87xErase, LeavesNoOldEepromDataWhetherOrNotTheChipWasProtected) {
    for (const std::string faults :
         {"", " --fault protected", " --fault slow", " --fault protected --fault slow"}) {
        testing::TempDir dir;
        const std::string sim =
            kCli + " -p sim:" + Quote(dir.Path("chip.hex")) + " --device PIC16F877";
        ASSERT_EQ(RunTool(sim + " -q program " + Quote(kFixtures + "/eeprom-inhx32.hex")).exitCode,
                  0);
        const std::string code = kFixtures + "/blink-inhx32.hex";
        ASSERT_EQ(RunTool(sim + faults + " -q program " + Quote(code)).exitCode, 0) << faults;
        const std::string copy = dir.Path("copy.hex");
        ASSERT_EQ(RunTool(sim + " read " + Quote(copy)).exitCode, 0);
        EXPECT_EQ(Cells(copy), Cells(code)) << faults;
    }
}

} // namespace
} // namespace korvex
