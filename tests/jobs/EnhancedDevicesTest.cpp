// SPDX-License-Identifier: GPL-3.0-or-later
// Every enhanced mid-range device on its simulated chip (a worst-case part:
// each cycle needs the longest time its sheet gives), by high voltage and by
// the low-voltage key: found by --device auto's identification, programmed,
// verified and read back whole, its calibration words as the factory left
// them. The wire the family's flow puts out, waits too short by a little,
// and a file that turns LVP off, by either entry.
#include "EnhancedDevices.h"
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "ChipLines.h"
#include "DeviceImage.h"
#include "EnhancedBench.h"
#include "MemoryMap.h"
#include "ProgramJob.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace korvex {
namespace {

using testing::Board;
using testing::EnhancedBench;

using testing::EnhancedDevices;

// Two rows and a word of a third, the last program word, the user IDs, each
// configuration word (the power-up timer on: a bit every part implements),
// and a few data EEPROM bytes where the device has them.
jobs::DeviceImage ImageFor(const Device& device) {
    jobs::DeviceImage image;
    for (uint16_t a = 0; a <= 2 * device.latches; ++a) {
        image.cells[a] = static_cast<uint16_t>((0x1000 + a * 7) & 0x3FFF);
    }
    image.cells[static_cast<uint16_t>(device.programWords - 1)] = 0x2ABC;
    for (uint16_t a = memory::IdFirst(device); a <= memory::IdLast(device); ++a) {
        image.cells[a] = static_cast<uint16_t>(a & 0x000F);
    }
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        image.cells[a] = 0x3FFF;
    }
    image.cells[memory::ConfigFirst(device)] = 0x3FDF;
    for (uint16_t b = 0; b < std::min<uint16_t>(device.eepromBytes, 4); ++b) {
        image.cells[static_cast<uint16_t>(memory::EepromFirst(device) + b)] =
            static_cast<uint16_t>(0xA0 + b);
    }
    return image;
}

struct DeviceBoard {
    const Device* device;
    Board board;
};

std::string NameOf(const ::testing::TestParamInfo<DeviceBoard>& info) {
    return std::string(info.param.device->name) +
           (info.param.board == Board::Key ? "ByKey" : "ByHighVoltage");
}

std::vector<DeviceBoard> EveryDeviceBothWays() {
    std::vector<DeviceBoard> cases;
    for (const Device* device : EnhancedDevices()) {
        cases.push_back({device, Board::HighVoltage});
        cases.push_back({device, Board::Key});
    }
    return cases;
}

class EveryEnhancedDevice : public ::testing::TestWithParam<DeviceBoard> {};

TEST_P(EveryEnhancedDevice, IsFoundProgrammedVerifiedAndReadBack) {
    const Device& device = *GetParam().device;
    EnhancedBench bench(device, GetParam().board);
    bench.chip.SetWorstCase(true);
    std::vector<uint16_t> calibration;
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        calibration.push_back(
            bench.chip.Word(static_cast<uint16_t>(memory::CalibrationFirst(device) + i)));
    }

    const jobs::ChipFound found = jobs::FindChip(bench.link, nullptr, false);
    ASSERT_FALSE(found.failure) << found.failure->message;
    EXPECT_EQ(found.device, &device);
    // (By high voltage the classic map is read first, as the classic parts
    // are, without the hold these parts need: those clocks are lost.)
    const uint32_t lostBefore = bench.chip.Faults().tooSoonAfterEntry;

    const jobs::DeviceImage image = ImageFor(device);
    const jobs::JobResult programmed = jobs::ProgramChip(bench.link, device, image, bench.view);
    ASSERT_TRUE(programmed.Succeeded()) << programmed.message;
    const jobs::JobResult verified = jobs::VerifyChip(
        bench.link, device, image, image.cells.at(memory::ConfigFirst(device)), bench.view);
    EXPECT_TRUE(verified.Succeeded()) << verified.message;

    const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
    ASSERT_TRUE(read.result.Succeeded()) << read.result.message;
    for (const auto& [address, value] : image.cells) {
        const memory::Region region = memory::RegionOf(device, address);
        const uint16_t got = region == memory::Region::Eeprom
                                 ? read.image.eeprom.at(address - memory::EepromFirst(device))
                             : region == memory::Region::Program ? read.image.program.at(address)
                                                                 : read.image.Config(address);
        EXPECT_EQ(got, value) << std::hex << address;
    }
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        const auto address = static_cast<uint16_t>(memory::CalibrationFirst(device) + i);
        EXPECT_EQ(read.image.Config(address), calibration[i]) << std::hex << address;
        EXPECT_EQ(bench.chip.Word(address), calibration[i]) << std::hex << address;
    }
    EXPECT_EQ(bench.chip.Faults().tooSoonAfterEntry, lostBefore);
}

INSTANTIATE_TEST_SUITE_P(EnhancedMidRange, EveryEnhancedDevice,
                         ::testing::ValuesIn(EveryDeviceBothWays()), NameOf);

// The family's flow on the wire, by the key: the chip erase from the
// configuration space (Load Configuration with a blank word, Bulk Erase
// Program Memory, Bulk Erase Data Memory), a row through its latches with
// Begin while the counter is in it, a configuration word after Load
// Configuration and its increments, back to 0 by Reset Address for a data
// EEPROM byte.
TEST(EnhancedFlow, PutsTheDocumentsCommandsOnTheWire) {
    EnhancedBench bench(*FindDevice("PIC16F1847"), Board::Key);
    Algorithm a(bench.link, bench.device);
    a.EraseChip();
    a.LoadProgramWord(0x3000);
    a.Increment();
    a.LoadProgramWord(0x2800);
    a.WriteLoadedWords();
    a.WriteConfigurationWord(0x8007, 0x3FE4);
    a.WalkTo(0);
    a.WriteDataByte(0x5A);
    using testing::Lines;
    EXPECT_EQ(testing::DecodedCommands(bench.chip),
              testing::Join({{"00 3FFF at 0000", "09 at 8000", "0B at 8000", "02 3000 at 0000",
                              "06 at 0000", "02 2800 at 0001", "08 at 0001", "00 3FFF at 0001"},
                             testing::Increments(0x8000, 0x8007),
                             {"02 3FE4 at 8007", "08 at 8007", "16 at 8007", "03 005A at 0000",
                              "08 at 0000"}}));
    EXPECT_EQ(bench.chip.Word(0x0000), 0x3000);
    EXPECT_EQ(bench.chip.Word(0x0001), 0x2800);
    EXPECT_EQ(bench.chip.Word(0x8007), 0x3FE4);
    EXPECT_EQ(bench.chip.EepromByte(0x00), 0x5A);
    EXPECT_EQ(bench.chip.Faults().tooSoonAfterEntry, 0U);
}

// A protected chip (program memory and the data EEPROM) is erased whole by
// either entry, and so is one that is not; the calibration words stay as the
// factory left them.
TEST(EnhancedErase, TakesAProtectedChipAndKeepsTheCalibrationWords) {
    const Device& device = *FindDevice("PIC16F1789");
    for (const Board board : {Board::HighVoltage, Board::Key}) {
        for (const bool protect : {true, false}) {
            EnhancedBench bench(device, board);
            bench.chip.SetWorstCase(true);
            bench.chip.SetWord(0x0100, 0x0000);
            bench.chip.SetWord(0x8001, 0x0000);
            bench.chip.SetEepromByte(0x05, 0x00);
            if (protect) {
                bench.chip.Protect();
            }
            std::vector<uint16_t> factory;
            for (uint16_t a = 0x8009; a <= 0x8013; ++a) {
                factory.push_back(bench.chip.Word(a));
            }
            const jobs::JobResult r = jobs::EraseWithBlankCheck(bench.link, device, bench.view);
            EXPECT_TRUE(r.Succeeded()) << r.message;
            EXPECT_EQ(bench.chip.Word(0x0100), 0x3FFF);
            EXPECT_EQ(bench.chip.Word(0x8001), 0x3FFF);
            EXPECT_EQ(bench.chip.Word(0x8007), 0x3FFF);
            EXPECT_EQ(bench.chip.EepromByte(0x05), 0xFF);
            for (uint16_t a = 0x8009; a <= 0x8013; ++a) {
                EXPECT_EQ(bench.chip.Word(a), factory[a - 0x8009U]) << std::hex << a;
            }
        }
    }
}

struct ShortCase {
    const char* name;
    uint32_t sleepUs;      // every sleep of the run
    bool programmedBefore; // the chip holds a word the erase must take
    jobs::Outcome outcome;
};

void PrintTo(const ShortCase& c, std::ostream* out) {
    *out << c.name;
}

class TooShortWaits : public ::testing::TestWithParam<ShortCase> {};

// One device of each family, every sleep cut a little below a time the
// family's document gives: the job fails and says where, never "programmed".
TEST_P(TooShortWaits, FailTheJobOnEveryFamily) {
    const ShortCase& c = GetParam();
    std::vector<const Family*> seen;
    for (const Device* device : EnhancedDevices()) {
        if (std::find(seen.begin(), seen.end(), device->family) != seen.end()) {
            continue;
        }
        seen.push_back(device->family);
        EnhancedBench bench(*device, Board::Key);
        if (c.programmedBefore) { // a word the file leaves blank
            bench.chip.SetWord(static_cast<uint16_t>(device->programWords - 2), 0x0000);
        }
        bench.waits.sleepUs = c.sleepUs;
        const jobs::JobResult r =
            jobs::ProgramChip(bench.link, *device, ImageFor(*device), bench.view);
        EXPECT_EQ(r.outcome, c.outcome) << device->name << ": " << r.message;
    }
}

INSTANTIATE_TEST_SUITE_P(
    EnhancedMidRange, TooShortWaits,
    ::testing::Values(
        // TPINT of a row, 2.5 ms: the first row does not take.
        ShortCase{"RowWrite", 2400, false, jobs::Outcome::VerifyFailed},
        // TERAB, 5 ms: the word already there stays.
        ShortCase{"BulkErase", 4900, true, jobs::Outcome::NotBlank},
        // TPINT of a configuration word, 5 ms: the rows take, the word does not.
        ShortCase{"ConfigurationWord", 4900, false, jobs::Outcome::VerifyFailed}),
    [](const auto& info) { return std::string(info.param.name); });

// TENTH too: with every wait of 200 us the chip takes no command after an
// entry, and the job fails.
TEST(TooShortWaits, TheHoldAfterEntry) {
    EnhancedBench bench(*FindDevice("PIC16F1939"), Board::HighVoltage);
    bench.chip.SetWord(0x0003, 0x0000);
    bench.waits.sleepUs = 200;
    const jobs::JobResult r =
        jobs::ProgramChip(bench.link, bench.device, ImageFor(bench.device), bench.view);
    EXPECT_FALSE(r.Succeeded()) << r.message;
    EXPECT_GT(bench.chip.Faults().tooSoonAfterEntry, 0U);
}

// A file that turns LVP off: entered by high voltage the note says the key is
// then lost, and so it is; entered by the key the note says the chip keeps
// LVP on, and the verify expects it set.
TEST(LowVoltageProgramming, AFileThatTurnsItOff) {
    const Device& device = *FindDevice("PIC16F1827");
    jobs::DeviceImage image = ImageFor(device);
    image.cells[0x8008] = 0x1FFF; // LVP (bit 13) clear
    const auto noted = [](const testing::RecordingView& view, const std::string& text) {
        return std::any_of(view.notes.begin(), view.notes.end(), [&text](const std::string& n) {
            return n.find(text) != std::string::npos;
        });
    };

    EnhancedBench byKey(device, Board::Key);
    const jobs::JobResult kept = jobs::ProgramChip(byKey.link, device, image, byKey.view);
    EXPECT_TRUE(kept.Succeeded()) << kept.message;
    EXPECT_TRUE(noted(byKey.view, "8008H is verified as 3FFFH"));
    EXPECT_EQ(byKey.chip.Word(0x8008) & 0x2000, 0x2000);
    const jobs::JobResult verified =
        jobs::VerifyChip(byKey.link, device, image, image.cells.at(0x8007), byKey.view);
    EXPECT_TRUE(verified.Succeeded()) << verified.message;

    EnhancedBench byVpp(device, Board::HighVoltage);
    const jobs::JobResult cleared = jobs::ProgramChip(byVpp.link, device, image, byVpp.view);
    EXPECT_TRUE(cleared.Succeeded()) << cleared.message;
    EXPECT_TRUE(noted(byVpp.view, "no longer answers the low-voltage key"));
    EXPECT_EQ(byVpp.chip.Word(0x8008) & 0x2000, 0);

    // The same chip on a board for the key: it does not answer, and the
    // message says that LVP off is why it may not.
    EnhancedBench moved(device, Board::Key);
    moved.chip.SetWord(0x8008, byVpp.chip.Word(0x8008));
    const jobs::ChipFound found = jobs::FindChip(moved.link, nullptr, false);
    ASSERT_TRUE(found.failure);
    EXPECT_EQ(found.failure->outcome, jobs::Outcome::NoChip);
    EXPECT_NE(found.failure->message.find("LVP bit is off"), std::string::npos)
        << found.failure->message;
}

} // namespace
} // namespace korvex
