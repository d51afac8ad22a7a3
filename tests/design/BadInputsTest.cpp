// SPDX-License-Identifier: GPL-3.0-or-later
// Files a user may pick that are not what a toolchain writes: each ends with its
// own message, and the chip holds nothing the file does not give.
#include "MemoryDump.h"
#include "NoWaits.h"
#include "PortLines.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TempDir.h"
#include "TraceView.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <grp.h>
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
    sim::SimulatedChip chip;
    chip.SetWord(0x0100, 0x0000); // erased by every run
    sim::SimulatedAdapter adapter(chip);
    NoWaits noWaits;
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

// Files whose ':' characters are not all record starts: the count Open shows,
// the gauge and the completion message agree with the words the run writes.
struct CountCase {
    const char* name;
    std::string content;
    Lines memory;
    friend void PrintTo(const CountCase& c, std::ostream* os) { *os << c.name; }
};

class CountAgreesWithTheRun : public ::testing::TestWithParam<CountCase> {};

TEST_P(CountAgreesWithTheRun, CountGaugeAndMessage) {
    testing::TempDir dir;
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter(chip);
    NoWaits waits;
    ScopedPort installed(&adapter, &waits);
    TraceLines events;
    TraceView view(events.Sink(), dir.Write("input.hex", GetParam().content), 1, 1);
    auto state = std::make_unique<ProgrammerState>();
    ASSERT_TRUE(OpenHexFile(*state, view));
    ProgrammingRun(*state, view).SpeedButton1Click();

    const auto written = static_cast<int32_t>(GetParam().memory.size());
    EXPECT_EQ(sim::MemoryDump(chip), GetParam().memory);
    EXPECT_EQ(events.lines[1], "edit1   " + std::to_string(written));
    EXPECT_EQ(events.lines.back(),
              "message Down load data " + std::to_string(written) + " words complete");
    // One gauge step a word after the one the run starts with; 100 only at the last.
    const Lines gauges(events.lines.begin() + 4, events.lines.end() - 1);
    ASSERT_EQ(gauges.size(), GetParam().memory.size());
    for (std::size_t i = 0; i + 1 < gauges.size(); ++i) {
        EXPECT_NE(gauges[i], "gauge 100") << i;
    }
    EXPECT_EQ(gauges.back(), "gauge 100");
}

INSTANTIATE_TEST_SUITE_P(Files, CountAgreesWithTheRun,
                         ::testing::Values(
                             // The second ':' would be a record of eight words.
                             CountCase{
                                 "ColonThatWouldCountMore",
                                 ":08000000:100010000000000F6\r\n:00000001FF\r\n",
                                 {"pm 0000 0001", "pm 0001 0001", "pm 0002 0000", "pm 0003 0000"}},
                             // The second ':' would be an end record, hiding the words after it.
                             CountCase{"ColonThatWouldEndTheCount",
                                       ":04000000:0010000FB\r\n:020010000102EB\r\n:00000001FF\r\n",
                                       {"pm 0000 0100", "pm 0001 0000", "pm 0008 0201"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Root reads every file, so the Open runs in a child process that, when it is
// root, first gives up its rights for those of an ordinary user.
TEST(BadInputFileDeathTest, WithoutReadPermission) {
    testing::TempDir dir;
    const std::string path = dir.Write("locked.hex", ":00000001FF\r\n");
    ASSERT_EQ(::chmod(path.c_str(), 0), 0);
    const auto openAsAUser = [&path] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
            std::fputs("cannot give up root's rights\n", stderr);
            std::_Exit(2);
        }
        TraceLines events;
        TraceView view(events.Sink(), path, 1, 1);
        auto state = std::make_unique<ProgrammerState>();
        const bool loaded = OpenHexFile(*state, view);
        for (const std::string& line : events.lines) {
            std::fprintf(stderr, "%s\n", line.c_str());
        }
        std::_Exit(!loaded && events.lines == Lines{"error File access denied."} ? 0 : 1);
    };
    EXPECT_EXIT(openAsAUser(), ::testing::ExitedWithCode(0), "error File access denied.");
}

} // namespace
} // namespace korvex
