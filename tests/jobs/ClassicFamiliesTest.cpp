// SPDX-License-Identifier: GPL-3.0-or-later
// The rest of the classic mid-range, each family on a simulated chip of its own
// sheet, on the chip's clock: the commands a small file puts on the wire
// against each family's programming flow, written out by hand from its
// document's procedures (the factory values read and logged, the erase, its
// check, the data EEPROM, program memory, the OSCCAL word written back, the
// configuration words last); every device programmed whole from a
// code-protected start, verified and erased; the PIC16F913/914's four-word
// blocks through a chip with eight latches.
#include "Algorithm.h"
#include "ChipJobs.h"
#include "ChipLines.h"
#include "Configuration.h"
#include "HexRecords.h"
#include "MemoryDump.h"
#include "ProgramOnBench.h"
#include "TempDir.h"
#include "WholeImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

namespace korvex {
namespace {

using testing::DataRecord;
using testing::DecodedCommands;
using testing::FailedCells;
using testing::HexText;
using testing::Increments;
using testing::Join;
using testing::kEndRecord;
using testing::Lines;

// Two program words, the configuration word(s), and a data EEPROM byte where
// the device has a data EEPROM.
std::string SmallFile(const Device& device, uint16_t config1, std::optional<uint16_t> config2) {
    std::vector<std::string> records = {DataRecord(0x0000, {0x300A, 0x300B}),
                                        DataRecord(0x400E, {config1})};
    if (config2) {
        records.push_back(DataRecord(0x4010, {*config2}));
    }
    if (device.eepromBytes > 0) {
        records.push_back(DataRecord(0x4200, {0x005A}));
    }
    records.push_back(kEndRecord);
    return HexText(records);
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// The job's read of the factory values before anything is erased: the OSCCAL
// word where the device has one, then the device ID, the configuration word
// and the calibration words, in one pass of the configuration space.
Lines FactoryReads(const Device& device) {
    Lines lines;
    if (device.family->factory.osccal) {
        const unsigned last = device.programWords - 1U;
        lines = Join({Increments(0, last), {"04 at " + Hex4(last)}});
    }
    lines = Join({lines,
                  {"00 3FFF at 0000"},
                  Increments(0x2000, 0x2006),
                  {"04 at 2006", "06 at 2006", "04 at 2007"}});
    unsigned counter = 0x2007;
    for (unsigned a = 0x2007U + device.configWords;
         a < 0x2007U + device.configWords + device.calibrationWords; ++a) {
        lines = Join({lines, Increments(counter, a), {"04 at " + Hex4(a)}});
        counter = a;
    }
    return lines;
}

// The erase's own read of the calibration words (before it, and again after).
Lines CalibrationReads(const Device& device) {
    const unsigned first = 0x2007U + device.configWords;
    Lines lines = Join({{"00 3FFF at 0000"}, Increments(0x2000, first), {"04 at " + Hex4(first)}});
    for (unsigned a = first + 1; a < first + device.calibrationWords; ++a) {
        lines = Join({lines, {"06 at " + Hex4(a - 1), "04 at " + Hex4(a)}});
    }
    return lines;
}

// A cell's write: its load, the Begin command and, where the programmer ends
// the cycle, End Programming.
Lines Written(const std::string& load, const std::string& at, const char* begin, const char* end) {
    Lines lines = {load + " at " + at, std::string(begin) + " at " + at};
    if (end != nullptr) {
        lines.push_back(std::string(end) + " at " + at);
    }
    return lines;
}

// The two program words: one at a time, each read back at once; or into the
// latches of one block, written once and read back from a new entry.
Lines ProgramWords(bool latched, const char* begin, const char* end) {
    if (!latched) {
        return Join({Written("02 300A", "0000", begin, end),
                     {"04 at 0000", "06 at 0000"},
                     Written("02 300B", "0001", begin, end),
                     {"04 at 0001", "06 at 0001"}});
    }
    return Join({{"02 300A at 0000", "06 at 0000"},
                 Written("02 300B", "0001", begin, end),
                 {"04 at 0000", "06 at 0000", "04 at 0001"}});
}

// The configuration words from Load Configuration, each written and read back.
Lines ConfigWords(const std::string& counter, uint16_t config1, std::optional<uint16_t> config2,
                  const char* begin, const char* end) {
    Lines lines = Join({{"00 3FFF at " + counter},
                        Increments(0x2000, 0x2007),
                        Written("02 " + Hex4(config1), "2007", begin, end),
                        {"04 at 2007", "06 at 2007"}});
    if (config2) {
        lines = Join({lines,
                      Written("02 " + Hex4(*config2), "2008", begin, end),
                      {"04 at 2008", "06 at 2008"}});
    }
    return lines;
}

Lines EepromByte(const char* begin, const char* end) {
    return Join({Written("03 005A", "0000", begin, end), {"05 at 0000", "06 at 0000"}});
}

const Lines kBulkErases = {"00 3FFF at 0000", "09 at 2000", "0B at 2000"};
const Lines kBulkEraseProgram = {"00 3FFF at 0000", "09 at 2000"};
// The code-protect disable procedure at 2007H, then the data EEPROM's erase.
Lines SetupErase() {
    return Join({{"00 3FFF at 0000"},
                 Increments(0x2000, 0x2007),
                 {"01 at 2007", "07 at 2007", "08 at 2007", "01 at 2007", "07 at 2007"},
                 {"03 00FF at 0000", "0B at 0000", "08 at 0000"}});
}

// DS41204, DS41237 and DS41244 alike: the calibration words read and logged,
// read by the erase, the two bulk erases, read again (unchanged: not
// written); the data EEPROM; program memory through the latches, Begin
// Programming 08H timed by the chip; the configuration word.
Lines CalibratedChipTimed(const Device& d, uint16_t config) {
    return Join({FactoryReads(d), CalibrationReads(d), kBulkErases, CalibrationReads(d),
                 testing::CheckReads(d, {0, 1, 0x2007, 0x2100}), EepromByte("08", nullptr),
                 ProgramWords(true, "08", nullptr),
                 ConfigWords("0001", config, std::nullopt, "08", nullptr)});
}

struct WireCase {
    const char* device;
    uint16_t config1;
    std::optional<uint16_t> config2;
    std::function<Lines(const Device&)> expected; // the decoded commands, from the family's flow
    Lines factoryDump{};                          // the factory's cells MemoryDump shows
    friend void PrintTo(const WireCase& c, std::ostream* os) { *os << c.device; }
};

class ClassicFamilyWire : public ::testing::TestWithParam<WireCase> {};

// Each cycle had its time (no cell is left half written), the file's cells and
// the factory's are in the chip, and the chip decoded the family's sequence.
TEST_P(ClassicFamilyWire, TheChipDecodesTheFamilysProgrammingSequence) {
    const WireCase& c = GetParam();
    const Device& device = *FindDevice(c.device);
    testing::SimulatedBench bench(device, 1);
    const jobs::JobResult result = testing::Program(bench, SmallFile(device, c.config1, c.config2));
    ASSERT_EQ(result.outcome, jobs::Outcome::Success) << result.message;
    Lines dump = {"pm 0000 300A", "pm 0001 300B"};
    dump.insert(dump.end(), c.factoryDump.begin(), c.factoryDump.end());
    if (c.factoryDump.empty() || c.factoryDump.back().rfind("cfg", 0) != 0) {
        dump.push_back("cfg 2007 " + Hex4(c.config1));
    }
    if (c.config2) {
        dump.push_back("cfg 2008 " + Hex4(*c.config2));
    }
    if (device.eepromBytes > 0) {
        dump.emplace_back("ee 00 5A");
    }
    EXPECT_EQ(sim::MemoryDump(bench.chip), dump);
    EXPECT_EQ(FailedCells(bench.chip), Lines{});
    EXPECT_EQ(DecodedCommands(bench.chip), c.expected(device));
}

INSTANTIATE_TEST_SUITE_P(
    OnePerFamily, ClassicFamilyWire,
    ::testing::Values(
        // DS41191: the OSCCAL word (03FFH), the device ID and the configuration
        // word read and logged; from 2000H the two bulk erases, which time
        // themselves and take the OSCCAL word and the band-gap bits; each cell
        // then loaded and Begin Programming 08H; the OSCCAL word written back
        // after the file's words; the configuration word last, with the chip's
        // own band-gap bits (10) in place of the file's (11).
        WireCase{"PIC12F675",
                 0x3FB4,
                 std::nullopt,
                 [](const Device& d) {
                     return Join({FactoryReads(d),
                                  kBulkErases,
                                  testing::CheckReads(d, {0, 1, 0x03FF, 0x2007, 0x2100}),
                                  EepromByte("08", nullptr),
                                  ProgramWords(false, "08", nullptr),
                                  Increments(0x0002, 0x03FF),
                                  Written("02 3480", "03FF", "08", nullptr),
                                  {"04 at 03FF", "06 at 03FF"},
                                  ConfigWords("0400", 0x2FB4, std::nullopt, "08", nullptr)});
                 },
                 {"pm 03FF 3480", "cfg 2007 2FB4"}},
        // DS41204: the calibration word at 2008H; four latches.
        WireCase{"PIC16F690", 0x30D4, std::nullopt,
                 [](const Device& d) { return CalibratedChipTimed(d, 0x30D4); }},
        // DS41204, the parts with two calibration words and WUREN.
        WireCase{"PIC12F635", 0x3FD4, std::nullopt,
                 [](const Device& d) { return CalibratedChipTimed(d, 0x3FD4); }},
        // DS41284: no data EEPROM; Bulk Erase Program Memory from 2000H;
        // Begin Programming 18H ended by End Programming 0AH.
        WireCase{"PIC16F616", 0x3FD4, std::nullopt,
                 [](const Device& d) {
                     return Join({FactoryReads(d), CalibrationReads(d), kBulkEraseProgram,
                                  CalibrationReads(d), testing::CheckReads(d, {0, 1, 0x2007}),
                                  ProgramWords(true, "18", "0A"),
                                  ConfigWords("0001", 0x3FD4, std::nullopt, "18", "0A")});
                 }},
        // DS41284, one latch: a word at a time.
        WireCase{"PIC12F609", 0x3FD4, std::nullopt,
                 [](const Device& d) {
                     return Join({FactoryReads(d), CalibrationReads(d), kBulkEraseProgram,
                                  CalibrationReads(d), testing::CheckReads(d, {0, 1, 0x2007}),
                                  ProgramWords(false, "18", "0A"),
                                  ConfigWords("0002", 0x3FD4, std::nullopt, "18", "0A")});
                 }},
        // DS41237: as DS41204, with two calibration words.
        WireCase{"PIC16F785", 0x30D4, std::nullopt,
                 [](const Device& d) { return CalibratedChipTimed(d, 0x30D4); }},
        // DS41244: eight latches on the 917, two calibration words.
        WireCase{"PIC16F917", 0x30D4, std::nullopt,
                 [](const Device& d) { return CalibratedChipTimed(d, 0x30D4); }},
        // DS41332: no data EEPROM; two configuration words; the calibration
        // words at 2009H and 200AH; Begin Programming 08H timed by the chip.
        WireCase{"PIC16F727", 0x3FF4, 0x3FEF,
                 [](const Device& d) {
                     return Join({FactoryReads(d), CalibrationReads(d), kBulkEraseProgram,
                                  CalibrationReads(d),
                                  testing::CheckReads(d, {0, 1, 0x2007, 0x2008}),
                                  ProgramWords(true, "08", nullptr),
                                  ConfigWords("0001", 0x3FF4, 0x3FEF, "08", nullptr)});
                 }},
        // DS30324: no data EEPROM, no calibration; two words a cycle, Begin
        // Programming 08H ended by End Programming 0EH.
        WireCase{"PIC16F77", 0x3FF9, std::nullopt,
                 [](const Device& d) {
                     return Join({kBulkEraseProgram, testing::CheckReads(d, {0, 1, 0x2007}),
                                  ProgramWords(true, "08", "0E"),
                                  ConfigWords("0001", 0x3FF9, std::nullopt, "08", "0E")});
                 }},
        // DS40245: four latches, Begin Programming 18H ended by 0EH.
        WireCase{"PIC16F716", 0x3FF9, std::nullopt,
                 [](const Device& d) {
                     return Join({kBulkEraseProgram, testing::CheckReads(d, {0, 1, 0x2007}),
                                  ProgramWords(true, "18", "0E"),
                                  ConfigWords("0001", 0x3FF9, std::nullopt, "18", "0E")});
                 }},
        // DS30262 for the PIC16F84: the PIC16F84A's sequence.
        WireCase{"PIC16F84", 0x3FF1, std::nullopt,
                 [](const Device& d) {
                     return Join({SetupErase(), testing::CheckReads(d, {0, 1, 0x2007, 0x2100}),
                                  EepromByte("08", nullptr), ProgramWords(false, "08", nullptr),
                                  ConfigWords("0002", 0x3FF1, std::nullopt, "08", nullptr)});
                 }},
        // DS30034: the code-protect disable erase; program words and the
        // configuration word by Begin Programming Only 18H, the data EEPROM by
        // Begin Erase Programming 08H.
        WireCase{"PIC16F628", 0x3F58, std::nullopt,
                 [](const Device& d) {
                     return Join({SetupErase(), testing::CheckReads(d, {0, 1, 0x2007, 0x2100}),
                                  EepromByte("08", nullptr), ProgramWords(false, "18", nullptr),
                                  ConfigWords("0002", 0x3F58, std::nullopt, "18", nullptr)});
                 }}),
    [](const auto& info) { return std::string(info.param.device); });

class ClassicDevice : public ::testing::TestWithParam<const char*> {};

// From a chip whose code protection is on: the erase clears it, every cell is
// written and reads back (the OSCCAL word and band-gap bits the chip's own: a
// protected chip hides its OSCCAL word, so its value is given, as a user gives
// it from the chip's label), the calibration words stay, and the chip erases
// blank again but for its factory cells.
TEST_P(ClassicDevice, ProgramsVerifiesAndErasesTheWholeChip) {
    const Device& device = *FindDevice(GetParam());
    testing::SimulatedBench bench(device, 0);
    sim::SimulatedChip& chip = bench.chip;
    const auto calibrationAt = memory::CalibrationFirst(device);
    std::vector<uint16_t> calibration;
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        calibration.push_back(chip.Word(static_cast<uint16_t>(calibrationAt + i)));
    }
    const std::optional<uint16_t> osccal = chip.Osccal();
    const uint16_t bandgap = chip.Word(0x2007) & device.family->factory.configBits;
    chip.SetWord(0x0010, 0x0000);
    chip.Protect();
    ASSERT_TRUE(ProtectionOf(device, chip.Word(0x2007)).program) << std::hex << chip.Word(0x2007);

    const std::string text = testing::WholeImage(device);
    const jobs::DeviceImage image = testing::ImageOf(text, device);
    jobs::ProgramChoices choices;
    if (osccal) {
        choices.osccal = {jobs::OsccalChoice::From::Given, *osccal};
    }
    const jobs::JobResult programmed =
        jobs::ProgramChip(bench.link, device, image, bench.view, choices);
    ASSERT_EQ(programmed.outcome, jobs::Outcome::Success) << programmed.message;
    EXPECT_EQ(FailedCells(chip), Lines{});
    Lines factory;
    for (const auto& [address, value] : image.cells) {
        const uint16_t held = address >= 0x2100
                                  ? chip.EepromByte(static_cast<uint8_t>(address - 0x2100))
                                  : chip.Word(address);
        if (osccal && address == device.programWords - 1U) {
            ASSERT_EQ(held, *osccal); // the file's word there is not written
            factory.push_back("pm " + Hex4(address) + " " + Hex4(held));
        } else if (address == 0x2007 && device.family->factory.configBits != 0) {
            ASSERT_EQ(held, (value & ~0x3000) | bandgap) << std::hex << held;
        } else {
            ASSERT_EQ(held, value) << std::hex << address;
        }
    }
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        EXPECT_EQ(chip.Word(static_cast<uint16_t>(calibrationAt + i)), calibration[i]);
        EXPECT_NE(calibration[i], 0x3FFF);
    }

    const jobs::JobResult verified =
        jobs::VerifyChip(bench.link, device, image, chip.Word(0x2007), bench.view);
    EXPECT_EQ(verified.outcome, jobs::Outcome::Success) << verified.message;

    const jobs::JobResult erased = jobs::EraseWithBlankCheck(bench.link, device, bench.view);
    EXPECT_EQ(erased.outcome, jobs::Outcome::Success) << erased.message;
    if (bandgap != 0 || device.family->factory.configBits != 0) {
        factory.push_back("cfg 2007 " +
                          Hex4((0x3FFF & ~device.family->factory.configBits) | bandgap));
    }
    EXPECT_EQ(sim::MemoryDump(chip), factory);
    for (uint16_t i = 0; i < device.calibrationWords; ++i) {
        EXPECT_EQ(chip.Word(static_cast<uint16_t>(calibrationAt + i)), calibration[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    EveryOne, ClassicDevice,
    ::testing::Values("PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676", "PIC12F683", "PIC16F684",
                      "PIC16F688", "PIC16F631", "PIC16F677", "PIC16F685", "PIC16F687", "PIC16F689",
                      "PIC16F690", "PIC12F635", "PIC16F636", "PIC16F639", "PIC12F609", "PIC12F615",
                      "PIC16F610", "PIC16F616", "PIC16F785", "PIC16F913", "PIC16F914", "PIC16F916",
                      "PIC16F917", "PIC16F946", "PIC16F722", "PIC16F723", "PIC16F724", "PIC16F726",
                      "PIC16F727", "PIC16F73", "PIC16F74", "PIC16F76", "PIC16F77", "PIC16F716",
                      "PIC16F84", "PIC16F627", "PIC16F628"),
    [](const auto& info) { return std::string(info.param); });

// The PIC16F913/914's latches, four by the safe reading where the one public
// reading gives eight: blocks of four written through a chip with eight
// latches (which hold 3FFFH again after each write) land where they belong.
TEST(Pic16F91xLatches, FourWordBlocksProgramAChipWithEight) {
    const Device& device = *FindDevice("PIC16F913");
    ASSERT_EQ(device.latches, 4);
    sim::ChipFamily eight = *sim::FindSheet("PIC16F916")->family;
    const sim::ChipSheet sheet{"PIC16F913", 0x13E0, 4096, 256, &eight};
    ASSERT_EQ(sheet.family->latches, 8);
    testing::SimulatedBench bench(device, 0);
    bench.chip.SetSheet(sheet);
    const std::string text = testing::WholeImage(device);
    const jobs::DeviceImage image = testing::ImageOf(text, device);
    const jobs::JobResult programmed = jobs::ProgramChip(bench.link, device, image, bench.view);
    ASSERT_EQ(programmed.outcome, jobs::Outcome::Success) << programmed.message;
    for (uint16_t a = 0; a < device.programWords; ++a) {
        ASSERT_EQ(bench.chip.Word(a), image.cells.at(a)) << std::hex << a;
    }
    EXPECT_EQ(FailedCells(bench.chip), Lines{});
}

} // namespace
} // namespace korvex
