// Files a user may pick that are not what a toolchain writes: each ends with its
// own message, and the chip holds nothing the file does not give.
#include "MemoryDump.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"
#include "TempDir.h"
#include "TraceView.h"
#include "WireRecorder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

struct BadInput {
    const char* name;
    std::string content;
    std::string lastEvent; // the last thing the window shows
    Lines memory;          // what the chip holds afterwards
    friend void PrintTo(const BadInput& c, std::ostream* os) { *os << c.name; }
};

class BadInputs : public ::testing::TestWithParam<BadInput> {};

TEST_P(BadInputs, EndWithTheirMessageAndOnlyTheFilesWords) {
    testing::TempDir dir;
    sim::SimulatedPic16F877 chip;
    chip.SetWord(0x0100, 0x0000); // erased by every run
    sim::SimulatedAdapter adapter(chip);
    WireRecorder noWaits(nullptr, [](std::string_view) {});
    ScopedPort installed(&adapter, &noWaits);
    TraceLines events;
    TraceView view(events.Sink(), dir.Write("input.hex", GetParam().content), 1, 1);
    auto state = std::make_unique<ProgrammerState>();
    ASSERT_TRUE(OpenHexFile(*state, view));
    ProgrammingRun(*state, view).SpeedButton1Click();
    EXPECT_EQ(events.lines.back(), GetParam().lastEvent);
    EXPECT_EQ(sim::MemoryDump(chip), GetParam().memory);
}

const std::string kNotHex = "message ERROR  ! \\n\\rThis file not Intel hex file";
const std::string kGauge = "gauge 100";

INSTANTIATE_TEST_SUITE_P(
    Files, BadInputs,
    ::testing::Values(
        BadInput{"NulBytes", std::string("\0:00000001FF\r\n", 14), kNotHex, {}},
        BadInput{"CrOnlyLineEnds",
                 ":020000000528D1\r:00000001FF\r",
                 "message Down load data 1 words complete",
                 {"pm 0000 2805"}},
        BadInput{"LfOnlyLineEnds",
                 ":020000000528D1\n:00000001FF\n",
                 "message Down load data 1 words complete",
                 {"pm 0000 2805"}},
        BadInput{"LowercaseHex",
                 ":020000000528d1\r\n:00000001ff\r\n",
                 "message Down load data 1 words complete",
                 {"pm 0000 2805"}},
        // The record's words are programmed before its checksum is tested.
        BadInput{"NonHexCharacter",
                 ":0200000005G8D1\r\n:00000001FF\r\n",
                 "message Check sum error !",
                 {"pm 0000 0805"}},
        BadInput{"TruncatedRecord", ":020000000528D1\r\n:04000200", kNotHex, {"pm 0000 2805"}},
        BadInput{"BadChecksum",
                 ":020000000528D2\r\n:00000001FF\r\n",
                 "message Check sum error !",
                 {"pm 0000 2805"}},
        BadInput{"OddByteCount",
                 ":03000000052800D1\r\n:00000001FF\r\n",
                 "message Check sum error !",
                 {"pm 0000 2805"}},
        BadInput{"BackwardsAddress",
                 ":020002000A30C2\r\n:020000000528D1\r\n:00000001FF\r\n",
                 "message Down load data 2 words complete",
                 {"pm 0000 2805", "pm 0001 300A"}},
        BadInput{"Empty", "", "gauge 0", {}},
        BadInput{
            "OnlyAnEndRecord", ":00000001FF\r\n", "message Down load data 0 words complete", {}},
        BadInput{"NoEndRecord", ":020000000528D1\r\n", kGauge, {"pm 0000 2805"}},
        BadInput{"TextNotHex", "Hello, world!\r\n", kNotHex, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BadInputFile, WithoutReadPermission) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root reads every file";
    }
    testing::TempDir dir;
    const std::string path = dir.Write("locked.hex", ":00000001FF\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    TraceLines events;
    TraceView view(events.Sink(), path, 1, 1);
    auto state = std::make_unique<ProgrammerState>();
    EXPECT_FALSE(OpenHexFile(*state, view));
    EXPECT_EQ(events.lines, (Lines{"error File access denied."}));
}

} // namespace
} // namespace korvex
