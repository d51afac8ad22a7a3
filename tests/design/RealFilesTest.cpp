// SPDX-License-Identifier: GPL-3.0-or-later
// Files written by gpasm, programmed into the simulated chip from Open to the end.
#include "MemoryDump.h"
#include "NoWaits.h"
#include "PortLines.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TempDir.h"
#include "TextFiles.h"
#include "TraceView.h"
#include "WireRecorder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace korvex {
namespace {

using testing::Quote;
using testing::Slurp;
using Chip = sim::SimulatedChip;

const std::string kFixtures = KORVEX_FIXTURES_DIR;

class RealFile : public ::testing::TestWithParam<const char*> {
protected:
    std::string Path() const { return kFixtures + "/" + GetParam() + ".hex"; }
};

TEST_P(RealFile, ChipHoldsExactlyTheFilesWords) {
    Chip chip;
    sim::SimulatedAdapter adapter(chip);
    TraceLines events;
    NoWaits waits;
    ScopedPort installed(&adapter, &waits);
    auto state = std::make_unique<ProgrammerState>();
    TraceView view(events.Sink(), Path(), 1, 1);
    ASSERT_TRUE(OpenHexFile(*state, view));
    ProgrammingRun(*state, view).SpeedButton1Click();

    const auto words = testing::ReferenceWords(Path());
    std::vector<std::string> expected;
    std::vector<std::string> eeprom;
    for (const auto& [address, word] : words) {
        char line[32];
        if (address >= 0x2100) {
            std::snprintf(line, sizeof line, "ee %02X %02X",
                          static_cast<unsigned>(address - 0x2100),
                          static_cast<unsigned>(word & 0xFF));
            eeprom.push_back(line);
            continue;
        }
        std::snprintf(line, sizeof line, "%s %04X %04X", address < 0x2000 ? "pm" : "cfg",
                      static_cast<unsigned>(address), static_cast<unsigned>(word));
        expected.push_back(line);
    }
    expected.insert(expected.end(), eeprom.begin(), eeprom.end());
    ASSERT_GT(words.size(), 5U);
    ASSERT_TRUE(words.count(0x2007)) << "the file sets the configuration word";
    EXPECT_EQ(sim::MemoryDump(chip), expected);
    EXPECT_EQ(chip.Word(Chip::kDeviceIdAddress), 0x09A0);
    EXPECT_EQ(events.lines.back(),
              "message Down load data " + std::to_string(words.size()) + " words complete");
    EXPECT_EQ(state->TotalWords, static_cast<int32_t>(words.size()));
    EXPECT_EQ(chip.Mode(), sim::TargetMode::Running); // released after the message
    EXPECT_EQ(chip.Faults().cutShort + chip.Faults().unknownCommands, 0U);
}

TEST_P(RealFile, IsWhatGpasmWritesFromTheSource) {
    if (testing::RunTool("command -v gpasm >/dev/null 2>&1").exitCode != 0) {
        GTEST_SKIP() << "gpasm is not installed";
    }
    const std::string name = GetParam();
    const std::string source = kFixtures + "/" + name.substr(0, name.find('-')) + ".asm";
    const std::string format = name.substr(name.find('-') + 1);
    testing::TempDir dir;
    const std::string out = dir.Path("out.hex");
    const auto result = testing::RunTool("cd '" + kFixtures + "' && gpasm -q -a " + format +
                                         " -o '" + out + "' '" + source + "' 2>&1");
    ASSERT_EQ(result.exitCode, 0);
    EXPECT_EQ(Slurp(out), Slurp(Path()));
}

INSTANTIATE_TEST_SUITE_P(Gpasm, RealFile,
                         ::testing::Values("blink-inhx8m", "blink-inhx32", "tables-inhx8m",
                                           "tables-inhx32", "eeprom-inhx8m", "eeprom-inhx32",
                                           "tables4k-inhx8m", "tables4k-inhx32", "blinka-inhx8m",
                                           "blinka-inhx32"),
                         [](const auto& info) {
                             std::string name = info.param;
                             name.erase(name.find('-'), 1);
                             return name;
                         });

} // namespace
} // namespace korvex
