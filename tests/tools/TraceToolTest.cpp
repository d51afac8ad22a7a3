#include "ExpectedWire.h"
#include "RunTool.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using testing::ExpectedWire;
using testing::RunTool;

const std::string kTrace = KORVEX_TRACE_PATH;

TEST(TraceTool, EraseAtDelayOnePrintsTheWholeSequence) {
    const auto result = RunTool(kTrace + " --delay 1 erase");
    ExpectedWire expected(0x378, 1);
    expected.Erase().Control(0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, expected.lines);
}

TEST(TraceTool, EraseOnLpt2AtDelayZeroHasNoSpin) {
    const auto result = RunTool(kTrace + " --lpt 2 --delay 0 erase");
    ExpectedWire expected(0x278, 0);
    expected.Erase().Control(0);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.lines, expected.lines);
}

TEST(TraceTool, ResetUsesTheDefaultPort) {
    const auto result = RunTool(kTrace + " reset");
    EXPECT_EQ(result.lines, (std::vector<std::string>{"out 378 00", "out 37A 00", "out 378 02"}));
}

TEST(TraceTool, MemoryAfterEraseOfTheSimulatedChipIsBlank) {
    const auto plain = RunTool(kTrace + " erase");
    const auto withMemory = RunTool(kTrace + " --memory erase");
    EXPECT_EQ(withMemory.exitCode, 0);
    EXPECT_EQ(withMemory.lines, plain.lines);
}

TEST(TraceTool, RefusesBadCommandLines) {
    for (const char* args : {"", "--lpt 3 erase", "--delay 101 erase", "--delay -1 erase",
                             "--target foo erase", "--status 1G erase", "--bogus erase",
                             "erase extra", "flash", "program"}) {
        const auto result = RunTool(kTrace + " " + args + " 2>/dev/null");
        EXPECT_EQ(result.exitCode, 2) << args;
        EXPECT_TRUE(result.lines.empty()) << args;
    }
}

} // namespace
} // namespace korvex
