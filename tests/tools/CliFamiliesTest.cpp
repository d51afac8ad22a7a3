// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on the simulated chips of the PIC16F84A, 16F627A/628A/648A,
// 16F87/88, 16F818/819 and 16F882-887: a gpasm-built file of each family
// programmed, verified and read back (the read file parsed by an independent
// reader), each device found by --device auto, the 16F88X's calibration word
// shown and kept, the files that do not fit refused, and the doctor's notes.
#include "DeviceTable.h"
#include "HexRecords.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>

namespace korvex {
namespace {

using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

using testing::Cells;

struct FamilyFile {
    const char* device;
    const char* fixture;
};

class FamilyRoundTrip : public ::testing::TestWithParam<FamilyFile> {
protected:
    std::string Fixture() const { return kFixtures + "/" + GetParam().fixture + ".hex"; }
    std::string Sim(const std::string& state) const {
        return kCli + " -p sim:" + Quote(dir.Path(state)) + " --device " + GetParam().device;
    }
    testing::TempDir dir;
};

TEST_P(FamilyRoundTrip, ProgramVerifyReadAndProgramTheReadFileAgain) {
    const auto programmed = RunTool(Sim("chip.hex") + " --json program " + Quote(Fixture()));
    ASSERT_EQ(programmed.exitCode, 0);
    const auto json = nlohmann::json::parse(programmed.lines.at(0));
    EXPECT_EQ(json["device"], GetParam().device);
    EXPECT_EQ(json["outcome"], "success");
    EXPECT_EQ(json["words"], testing::ReferenceWords(Fixture()).size());

    const auto verified = RunTool(Sim("chip.hex") + " --json verify " + Quote(Fixture()));
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(verified.lines.at(0))["outcome"], "success");

    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(Sim("chip.hex") + " read " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(Cells(copy), Cells(Fixture()));
    // Only what a programmer writes: no device ID, no calibration word.
    const auto read = testing::ReferenceWords(copy);
    EXPECT_EQ(read.count(0x2006), 0U);
    EXPECT_EQ(read.count(0x2009), 0U);

    // The read file programmed into a new chip of the device leaves it as the first.
    ASSERT_EQ(RunTool(Sim("again.hex") + " -q program " + Quote(copy)).exitCode, 0);
    EXPECT_EQ(Slurp(dir.Path("again.hex")), Slurp(dir.Path("chip.hex")));
}

INSTANTIATE_TEST_SUITE_P(OnePerFamily, FamilyRoundTrip,
                         ::testing::Values(FamilyFile{"PIC16F84A", "counter84a-inhx32"},
                                           FamilyFile{"PIC16F628A", "serial628a-inhx32"},
                                           FamilyFile{"PIC16F88", "adc88-inhx32"},
                                           FamilyFile{"PIC16F819", "pwm819-inhx32"},
                                           FamilyFile{"PIC16F887", "clock887-inhx32"}),
                         [](const auto& info) { return std::string(info.param.device); });

class AutoDevice : public ::testing::TestWithParam<const char*> {};

// A simulated chip made one device is found as that device when korvex-cli
// reads its device ID, and read at that device's sizes.
TEST_P(AutoDevice, TheDeviceIdChoosesTheDevice) {
    testing::TempDir dir;
    const std::string chip = kCli + " -p sim:" + Quote(dir.Path("chip.hex"));
    ASSERT_EQ(RunTool(chip + " --device " + GetParam() + " erase").exitCode, 0);
    const auto id = RunTool(chip + " --device auto --json id");
    ASSERT_EQ(id.exitCode, 0);
    const auto json = nlohmann::json::parse(id.lines.at(0));
    EXPECT_EQ(json["device"], GetParam());
    EXPECT_EQ(json["revision"], 0);
    const auto read = RunTool(chip + " --json read " + Quote(dir.Path("copy.hex")));
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(read.lines.at(0))["device"], GetParam());
}

INSTANTIATE_TEST_SUITE_P(EveryNewDevice, AutoDevice,
                         ::testing::Values("PIC16F84A", "PIC16F627A", "PIC16F628A", "PIC16F648A",
                                           "PIC16F87", "PIC16F88", "PIC16F818", "PIC16F819",
                                           "PIC16F882", "PIC16F883", "PIC16F884", "PIC16F886",
                                           "PIC16F887"),
                         [](const auto& info) { return std::string(info.param); });

// The calibration word: shown by id on a line of its own, in read's report but
// not in its file, kept through erase and program (whatever value this chip's
// factory gave it), and refused in a file.
TEST(CliCalibration, Pic16F887ShowsAndKeepsItsCalibrationWord) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    const std::string chip = kCli + " -p sim:" + Quote(state);
    ASSERT_EQ(RunTool(chip + " --device PIC16F887 erase").exitCode, 0);
    // Another chip's factory value: the state file keeps it at 2009H.
    std::string text = Slurp(state);
    const std::string factory = testing::DataRecord(0x4012, {0x2BB4});
    ASSERT_NE(text.find(factory), std::string::npos) << text;
    text.replace(text.find(factory), factory.size(), testing::DataRecord(0x4012, {0x1E3A}));
    std::ofstream(state, std::ios::binary) << text;

    ASSERT_EQ(RunTool(chip + " program " + Quote(kFixtures + "/clock887-inhx32.hex")).exitCode, 0);
    ASSERT_EQ(RunTool(chip + " erase").exitCode, 0);
    ASSERT_EQ(RunTool(chip + " program " + Quote(kFixtures + "/clock887-inhx32.hex")).exitCode, 0);
    EXPECT_EQ(testing::ReferenceWords(state).at(0x2009), 0x1E3A);

    const auto id = RunTool(chip + " id");
    ASSERT_EQ(id.exitCode, 0);
    ASSERT_GE(id.lines.size(), 4U);
    EXPECT_EQ(id.lines[1], "Configuration word 1 23E2H");
    EXPECT_EQ(id.lines[2], "Configuration word 2 3EFFH");
    EXPECT_EQ(id.lines[3],
              "Calibration word 2009H 1E3AH (the factory's; korvex-cli never writes it)");
    const auto json = nlohmann::json::parse(RunTool(chip + " --json id").lines.at(0));
    EXPECT_EQ(json["calibration_words"], (nlohmann::json{{"2009H", "1E3AH"}}));
    EXPECT_EQ(json["configuration_words"], (nlohmann::json{"23E2H", "3EFFH"}));

    const std::string copy = dir.Path("copy.hex");
    const auto read = RunTool(chip + " --json read " + Quote(copy));
    ASSERT_EQ(read.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(read.lines.at(0))["calibration_words"],
              (nlohmann::json{{"2009H", "1E3AH"}}));
    EXPECT_EQ(testing::ReferenceWords(copy).count(0x2009), 0U);

    const std::string before = Slurp(state);
    const auto refused = RunToolWithErrors(
        chip + " --device PIC16F887 program " +
        Quote(dir.Write("calib.hex", testing::HexText({testing::DataRecord(0x4012, {0x1234}),
                                                       testing::kEndRecord}))));
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_FALSE(refused.errLines.empty());
    EXPECT_NE(refused.errLines.back().find("2009H"), std::string::npos) << refused.errLines.back();
    EXPECT_NE(refused.errLines.back().find("calibration word"), std::string::npos);
    EXPECT_EQ(Slurp(state), before); // not even erased
}

// A second configuration word is the PIC16F87/88's and the 16F88X's: on a
// PIC16F87X it is refused before the chip is touched.
TEST(CliConfigurationWords, Word2008HFitsOnlyWhereTheDeviceHasIt) {
    testing::TempDir dir;
    const std::string file =
        dir.Write("two.hex", testing::HexText({testing::DataRecord(0x0000, {0x2805}),
                                               testing::DataRecord(0x400E, {0x3FFE, 0x3FFC}),
                                               testing::kEndRecord}));
    const std::string state = dir.Path("877.hex");
    ASSERT_EQ(RunTool(kCli + " -p sim:" + Quote(state) + " --device PIC16F877 erase").exitCode, 0);
    const std::string before = Slurp(state);
    const auto refused =
        RunToolWithErrors(kCli + " -p sim:" + Quote(state) + " program " + Quote(file));
    EXPECT_EQ(refused.exitCode, 2);
    ASSERT_FALSE(refused.errLines.empty());
    EXPECT_NE(refused.errLines.back().find("2008H"), std::string::npos) << refused.errLines.back();
    EXPECT_EQ(Slurp(state), before);

    for (const char* device : {"PIC16F88", "PIC16F883"}) {
        const std::string chip = kCli + " -p sim:" + Quote(dir.Path(std::string(device) + ".hex"));
        EXPECT_EQ(RunTool(chip + " --device " + device + " program " + Quote(file)).exitCode, 0)
            << device;
        EXPECT_EQ(RunTool(chip + " verify " + Quote(file)).exitCode, 0) << device;
    }
}

// The PIC16F84A's data EEPROM has 64 bytes: a 65th is refused, as a word past
// a PIC16F627A's 1K of program memory is.
TEST(CliSizes, AFileBeyondTheDevicesMemoriesIsRefused) {
    testing::TempDir dir;
    const struct {
        const char* device;
        std::string record;
        const char* address;
    } cases[] = {
        {"PIC16F84A", testing::DataRecord(0x4280, {0x0001}), "2140H"},
        {"PIC16F627A", testing::DataRecord(0x0800, {0x0001}), "0400H"},
        {"PIC16F882", testing::DataRecord(0x1000, {0x0001}), "0800H"},
    };
    for (const auto& c : cases) {
        const std::string file =
            dir.Write("big.hex", testing::HexText({c.record, testing::kEndRecord}));
        const std::string state = dir.Path(std::string(c.device) + ".hex");
        const auto refused = RunToolWithErrors(kCli + " -p sim:" + Quote(state) + " --device " +
                                               c.device + " program " + Quote(file));
        EXPECT_EQ(refused.exitCode, 2) << c.device;
        ASSERT_FALSE(refused.errLines.empty()) << c.device;
        EXPECT_NE(refused.errLines.back().find(c.address), std::string::npos)
            << refused.errLines.back();
        EXPECT_FALSE(std::ifstream(state).good() && !Slurp(state).empty()) << c.device;
    }
}

// The doctor names each family's device, and where its chips want the
// programming voltage before their supply it says what to do.
TEST(CliDoctor, NamesTheDeviceAndNotesTheEntryOrder) {
    const std::string advice =
        ", which the adapter's lines cannot give (korvex has no Vdd line of its own): if the "
        "chip was programmed with MCLR off and the internal oscillator, power the target from "
        "the adapter, or hold it in reset; an adapter with a vdd line lets Vpp come first";
    const struct {
        const char* device;
        const char* id;
        bool note;
    } cases[] = {{"PIC16F84A", "0560", false},
                 {"PIC16F628A", "1060", true},
                 {"PIC16F88", "0760", false},
                 {"PIC16F818", "04C0", false},
                 {"PIC16F886", "2060", true}};
    for (const auto& c : cases) {
        const auto doctor = RunTool(kCli + " -p sim --device " + c.device + " doctor");
        EXPECT_EQ(doctor.exitCode, 0) << c.device;
        const std::string device = std::string("[ ok ] device: ") + c.device +
                                   " revision 0 (device ID " + c.id +
                                   "H); korvex-cli programs it, and the window with Tools > Device";
        EXPECT_NE(std::find(doctor.lines.begin(), doctor.lines.end(), device), doctor.lines.end())
            << device;
        const std::string note = std::string("[note] entry: the ") + c.device +
                                 " wants the programming voltage before its supply" + advice;
        EXPECT_EQ(std::find(doctor.lines.begin(), doctor.lines.end(), note) != doctor.lines.end(),
                  c.note)
            << c.device;
    }
    // No chip answers: the note names the devices it could be.
    const auto silent = RunTool(kCli + " -p sim --fault no-vpp doctor");
    EXPECT_EQ(silent.exitCode, 1);
    const auto entry = std::find_if(silent.lines.begin(), silent.lines.end(), [](const auto& l) {
        return l.rfind("[note] entry: the PIC16F627A, PIC16F628A, PIC16F648A, PIC16F882, ", 0) == 0;
    });
    ASSERT_NE(entry, silent.lines.end());
    EXPECT_NE(entry->find("PIC16F887, PIC12F629, PIC12F675, "), std::string::npos) << *entry;
    EXPECT_NE(entry->find(", PIC16F727, PIC16F627 and PIC16F628 want the programming voltage "
                          "before their supply" +
                          advice),
              std::string::npos)
        << *entry;
    // Those that cannot run at once are not among them.
    for (const char* name : {"PIC16F73,", "PIC16F716", "PIC16F84,", "PIC16F84A"}) {
        EXPECT_EQ(entry->find(name), std::string::npos) << name;
    }
}

// --list devices and --help name the new devices.
TEST(CliList, TheNewDevicesAreListed) {
    const auto devices = RunTool(kCli + " --list devices");
    ASSERT_EQ(devices.exitCode, 0);
    for (const char* name : {"PIC16F84A", "PIC16F627A", "PIC16F628A", "PIC16F648A", "PIC16F87",
                             "PIC16F88", "PIC16F818", "PIC16F819", "PIC16F882", "PIC16F883",
                             "PIC16F884", "PIC16F886", "PIC16F887"}) {
        EXPECT_NE(std::find(devices.lines.begin(), devices.lines.end(), name), devices.lines.end())
            << name;
    }
    // One line for each row of the table, nothing else.
    std::vector<std::string> rows;
    for (const Device& device : kDevices) {
        rows.emplace_back(device.name);
    }
    EXPECT_EQ(devices.lines, rows);
    std::string help;
    for (const std::string& line : RunTool(kCli + " --help").lines) {
        help += line + " ";
    }
    EXPECT_NE(help.find("PIC16F887, PIC12F629, "), std::string::npos) << help;
    EXPECT_NE(help.find("PIC16F84, PIC16F627, PIC16F628, PIC12F1822"), std::string::npos) << help;
    EXPECT_NE(help.find("PIC16F1947 and PIC16LF1947."), std::string::npos) << help;
}

} // namespace
} // namespace korvex
