// SPDX-License-Identifier: GPL-3.0-or-later
// Programming a chip from a file's image, on each device's simulated chip:
// what the chip holds afterwards, read by an independent reader of the file.
#include "ChipLines.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ProgramOnBench.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::DecodedCommands;
using testing::FailedCells;
using testing::HexText;
using testing::kEndRecord;
using testing::Lines;
using testing::Program;
using testing::Slurp;

struct DeviceFile {
    const char* device;
    const char* file;
    friend void PrintTo(const DeviceFile& c, std::ostream* os) { *os << c.device << " " << c.file; }
};

class EveryDevice : public ::testing::TestWithParam<DeviceFile> {};

// Each device's algorithm leaves exactly the file's cells in its chip.
TEST_P(EveryDevice, ProgramsTheFilesThatFitIt) {
    const Device& device = *FindDevice(GetParam().device);
    testing::SimulatedBench bench(device, 1);
    const std::string path = std::string(KORVEX_FIXTURES_DIR) + "/" + GetParam().file + ".hex";
    const jobs::JobResult result = Program(bench, Slurp(path));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_EQ(sim::MemoryDump(bench.chip), testing::ExpectedDump(path));
    EXPECT_EQ(bench.chip.Word(0x2006), device.id);
    EXPECT_EQ(bench.chip.Mode(), sim::TargetMode::Running);
}

INSTANTIATE_TEST_SUITE_P(
    Gpasm, EveryDevice,
    ::testing::Values(
        DeviceFile{"PIC16F873", "tables4k-inhx32"}, DeviceFile{"PIC16F873", "eeprom-inhx8m"},
        DeviceFile{"PIC16F874", "tables4k-inhx8m"}, DeviceFile{"PIC16F874", "blink-inhx32"},
        DeviceFile{"PIC16F876", "tables-inhx32"}, DeviceFile{"PIC16F876", "eeprom-inhx32"},
        DeviceFile{"PIC16F877", "tables-inhx8m"}, DeviceFile{"PIC16F873A", "tables4k-inhx32"},
        DeviceFile{"PIC16F873A", "eeprom-inhx32"}, DeviceFile{"PIC16F874A", "tables4k-inhx8m"},
        DeviceFile{"PIC16F876A", "tables-inhx32"}, DeviceFile{"PIC16F876A", "blinka-inhx8m"},
        DeviceFile{"PIC16F877A", "blinka-inhx32"}, DeviceFile{"PIC16F877A", "tables-inhx32"},
        DeviceFile{"PIC16F877A", "eeprom-inhx8m"}, DeviceFile{"PIC16F84A", "counter84a-inhx32"},
        DeviceFile{"PIC16F628A", "serial628a-inhx32"},
        DeviceFile{"PIC16F648A", "serial628a-inhx32"}, DeviceFile{"PIC16F88", "adc88-inhx32"},
        DeviceFile{"PIC16F87", "adc88-inhx32"}, DeviceFile{"PIC16F819", "pwm819-inhx32"},
        DeviceFile{"PIC16F887", "clock887-inhx32"}, DeviceFile{"PIC16F886", "clock887-inhx32"}),
    [](const auto& info) {
        std::string name = std::string(info.param.device) + "_" + info.param.file;
        name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
        return name;
    });

// Two program words and the configuration word of a PIC16F87XA, on the chip's
// clock. The chip decodes the sequences of Microchip DS39589:
//   erase:   Load Configuration, so that Chip Erase 1FH takes the IDs and the
//            configuration word too; then a new entry into programming mode;
//   check:   every other erasable cell read back (it must be blank);
//   words:   Load Data for Program Memory into the latch the counter selects,
//            Increment Address between them; the block written while the
//            counter is still in it: Begin Programming 18H, End Programming 17H;
//   verify:  from a new entry, every written word read back;
//   config:  Load Configuration, seven increments to 2007H, Load Data, Begin
//            Erase/Program Cycle 08H, read back, Increment Address.
// Each cycle had its time: no cell is left half written.
TEST(ProgramJob, Pic16F87xaChipDecodesMicrochipsProgrammingSequence) {
    testing::SimulatedBench bench(*FindDevice("PIC16F877A"), 1);
    const jobs::JobResult result = Program(
        bench,
        HexText({DataRecord(0x0000, {0x300A, 0x300B}), DataRecord(0x400E, {0x3F72}), kEndRecord}));
    EXPECT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    EXPECT_EQ(sim::MemoryDump(bench.chip),
              (Lines{"pm 0000 300A", "pm 0001 300B", "cfg 2007 3F72"}));
    EXPECT_EQ(FailedCells(bench.chip), Lines{});
    Lines expected = {"00 3FFF at 0000", "1F at 2000"}; // erase
    const Lines check = testing::CheckReads(*FindDevice("PIC16F877A"), {0, 1, 0x2007});
    expected.insert(expected.end(), check.begin(), check.end());
    for (const char* line : {"02 300A at 0000", "06 at 0000", "02 300B at 0001", // words
                             "18 at 0001", "17 at 0001",                         // the block
                             "04 at 0000", "06 at 0000", "04 at 0001",           // verify
                             "00 3FFF at 0001"}) {                               // config
        expected.emplace_back(line);
    }
    for (int a = 0x2000; a < 0x2007; ++a) {
        char line[16];
        std::snprintf(line, sizeof line, "06 at %04X", a);
        expected.emplace_back(line);
    }
    for (const char* line : {"02 3F72 at 2007", "08 at 2007", "04 at 2007", "06 at 2007"}) {
        expected.emplace_back(line);
    }
    EXPECT_EQ(DecodedCommands(bench.chip), expected);
}

// A worn cell: the job names it, with what was written and what came back,
// on both kinds of algorithm, says what the chip holds (one word at a time,
// the job stops at the cell; through latches, all are written before the
// read-back), and leaves the chip running.
TEST(ProgramJob, VerifyNamesTheWordThatDidNotTake) {
    for (const auto& [name, written] : {std::pair{"PIC16F877", "2"}, {"PIC16F877A", "3"}}) {
        testing::SimulatedBench bench(*FindDevice(name));
        bench.chip.SetStuck(0x0009);
        const jobs::JobResult result =
            Program(bench, HexText({DataRecord(0x0010, {0x0001, 0x0002, 0x0003}), kEndRecord}));
        EXPECT_EQ(result.outcome, jobs::Outcome::VerifyFailed) << name;
        EXPECT_EQ(result.message, std::string("verify failed at 0009H: wrote 0002H, read 3FFFH; "
                                              "the chip is erased and ") +
                                      written + " of 3 words are written")
            << name;
        ASSERT_TRUE(result.firstFailing) << name;
        EXPECT_EQ(*result.firstFailing, 0x0009) << name;
        EXPECT_EQ(bench.chip.Mode(), sim::TargetMode::Running) << name;
    }
}

// Blank cells of the image are not written: after the erase they already are,
// and the read-back checks it.
TEST(ProgramJob, BlankCellsAreReadBackButNotWritten) {
    for (const char* name : {"PIC16F877", "PIC16F877A"}) {
        testing::SimulatedBench bench(*FindDevice(name));
        const jobs::JobResult result = Program(
            bench, HexText({DataRecord(0x0000, {0x3FFF, 0x1234, 0x3FFF, 0x3FFF}), kEndRecord}));
        ASSERT_EQ(result.outcome, jobs::Outcome::Success) << name << ": " << result.message;
        EXPECT_EQ(result.message,
                  "programmed 4 words and verified them; the data EEPROM was erased")
            << name;
        EXPECT_EQ(sim::MemoryDump(bench.chip), (Lines{"pm 0001 1234"})) << name;
        // One load of program memory: the one word that is not blank (the
        // erase's own loads are at 2007H).
        const auto& log = bench.chip.Log();
        EXPECT_EQ(std::count_if(log.begin(), log.end(),
                                [](const sim::DecodedCommand& c) {
                                    return c.code == 0x02 && c.counter < 0x2000;
                                }),
                  1)
            << name;
    }
}

// A view that asks to stop once `words` words are programmed.
struct StopAfterWords : testing::RecordingView {
    explicit StopAfterWords(int words) : words(words) {}
    void Progress(std::string_view step, int32_t done, int32_t) override {
        programmed = step == "Programming" ? done : programmed;
    }
    bool StopRequested() override { return programmed >= words; }
    int words;
    int32_t programmed = 0;
};

// Asked to stop, the job stops between cells, says what the chip holds, and
// leaves the target running.
TEST(ProgramJob, AStopLeavesTheChipRunningAndSaysWhatItHolds) {
    testing::SimulatedBench bench;
    StopAfterWords view(3);
    const jobs::JobResult result = jobs::ProgramChip(
        bench.link, WindowDevice(),
        testing::ImageOf(
            HexText({DataRecord(0x0000, {0x0001, 0x0002, 0x0003, 0x0004, 0x0005}), kEndRecord}),
            WindowDevice()),
        view);
    EXPECT_EQ(result.outcome, jobs::Outcome::Interrupted);
    EXPECT_EQ(result.message,
              "interrupted at word 4 of 5, 3 done: the chip was erased and is partly written");
    EXPECT_EQ(sim::MemoryDump(bench.chip), (Lines{"pm 0000 0001", "pm 0001 0002", "pm 0002 0003"}));
    EXPECT_EQ(bench.chip.Mode(), sim::TargetMode::Running);
}

// On a device with write latches a stop between the words of one block leaves
// them in the latches, never written: the message counts only the words the
// chip holds, on a classic and an enhanced part.
TEST(ProgramJob, AStopInsideALatchBlockCountsOnlyTheWordsWritten) {
    struct Case {
        const char* device;
        uint16_t word; // the first word of a block of the latches
    };
    for (const Case c :
         {Case{"PIC16F877A", 0x0000}, Case{"PIC16F1939", 0x0000}, Case{"PIC16F1939", 0x0010}}) {
        const Device& device = *FindDevice(c.device);
        testing::SimulatedBench bench(device);
        // A block of the latches full, then five words of the next.
        std::vector<uint16_t> words(device.latches + 5u);
        for (std::size_t i = 0; i < words.size(); ++i) {
            words[i] = static_cast<uint16_t>(0x0100 + i);
        }
        StopAfterWords view(device.latches + 3);
        const jobs::JobResult result = jobs::ProgramChip(
            bench.link, device,
            testing::ImageOf(HexText({DataRecord(2 * c.word, words), kEndRecord}), device), view);
        ASSERT_EQ(result.outcome, jobs::Outcome::Interrupted) << c.device;
        const std::string held = std::to_string(device.latches);
        EXPECT_EQ(result.message,
                  "interrupted at word " + std::to_string(device.latches + 4) + " of " +
                      std::to_string(words.size()) + ", " + held +
                      " done (3 in the write latches, not written): the chip was erased and is "
                      "partly written")
            << c.device;
        EXPECT_EQ(result.cells, device.latches) << c.device;
        Lines dump;
        for (std::size_t i = 0; i < device.latches; ++i) {
            char line[32];
            std::snprintf(line, sizeof line, "pm %04X %04X", c.word + static_cast<unsigned>(i),
                          words[i]);
            dump.push_back(line);
        }
        EXPECT_EQ(sim::MemoryDump(bench.chip), dump) << c.device;
    }
}

// Two links in one process, each over its own adapter, programming at once on
// two threads: each chip holds its own file and nothing of the other's.
TEST(ProgramJob, TwoLinksDriveTwoAdaptersAtOnce) {
    const std::string first = std::string(KORVEX_FIXTURES_DIR) + "/tables-inhx32.hex";
    const std::string second = std::string(KORVEX_FIXTURES_DIR) + "/adc88-inhx32.hex";
    testing::SimulatedBench pic877(*FindDevice("PIC16F877"), 1);
    testing::SimulatedBench pic88(*FindDevice("PIC16F88"), 1);
    jobs::JobResult results[2];
    {
        std::thread a([&] { results[0] = Program(pic877, Slurp(first)); });
        std::thread b([&] { results[1] = Program(pic88, Slurp(second)); });
        a.join();
        b.join();
    }
    EXPECT_EQ(results[0].outcome, jobs::Outcome::Success) << results[0].message;
    EXPECT_EQ(results[1].outcome, jobs::Outcome::Success) << results[1].message;
    EXPECT_EQ(sim::MemoryDump(pic877.chip), testing::ExpectedDump(first));
    EXPECT_EQ(sim::MemoryDump(pic88.chip), testing::ExpectedDump(second));
}

} // namespace
} // namespace korvex
