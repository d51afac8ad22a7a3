// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli through the stand-in's GPIO chip to a PIC16F1847 on a board for
// the low-voltage key, as a Raspberry Pi wired for it is: MCLR, the clock and
// the data line on GPIO lines, the supply switched or the target's own, no
// programming voltage at all. It programs, verifies and reads back by the key.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace korvex {
namespace {

using testing::Joined;
using testing::RunToolWithErrors;

const std::string kStandIn = KORVEX_STANDIN_PATH;
const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/enh1847-inhx32.hex";

TEST(GpioKeyEntry, ProgramsVerifiesAndReadsByTheKey) {
    for (const std::string wiring : {"clock = 3\ndata-out = 2\ndata-in = 2\nmclr = 4\nvdd = ~17\n",
                                     "clock = 3\ndata-out = 2\ndata-in = 2\nmclr = ~4\n"}) {
        testing::TempDir dir;
        const std::string board = dir.Write("board.conf", wiring);
        // The stand-in's chip is the PIC16F1847 its file keeps.
        ASSERT_EQ(testing::RunTool(kCli + " -q -p sim:'" + dir.Path("gpiochip0.hex") +
                                   "' --device PIC16F1847 erase")
                      .exitCode,
                  0);
        const auto run = [&](const std::string& arguments) {
            return RunToolWithErrors("LD_PRELOAD='" + kStandIn + "' KORVEX_STANDIN_DIR='" +
                                     dir.Path("") + "' KORVEX_STANDIN_GPIO_ADAPTER='" + board +
                                     "' " + kCli + " -p gpio:gpiochip0 --adapter '" + board + "' " +
                                     arguments);
        };
        const auto programmed = run("--json program '" + kFixture + "'");
        ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
        EXPECT_NE(programmed.lines.at(0).find("\"entry\":\"lv\""), std::string::npos);
        const auto verified = run("verify '" + kFixture + "'");
        EXPECT_EQ(verified.exitCode, 0) << Joined(verified.errLines);
        const auto read = run("read '" + dir.Path("copy.hex") + "'");
        ASSERT_EQ(read.exitCode, 0) << Joined(read.errLines);
        auto copy = testing::ReferenceWords(dir.Path("copy.hex"));
        auto file = testing::ReferenceWords(kFixture);
        for (auto* words : {&copy, &file}) {
            for (auto it = words->begin(); it != words->end();) {
                const bool eeprom = it->first >= 0xF000;
                it->second = static_cast<uint16_t>(it->second & (eeprom ? 0xFF : 0x3FFF));
                it = it->second == (eeprom ? 0xFF : 0x3FFF) ? words->erase(it) : std::next(it);
            }
        }
        EXPECT_EQ(copy, file);
    }
}

} // namespace
} // namespace korvex
