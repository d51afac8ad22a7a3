// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on the simulated chips of the rest of the classic mid-range: a
// gpasm-built file of each family programmed, verified and read back (the read
// file parsed by an independent reader), each device found by --device auto
// (the PIC16F84, which has no device ID, and the PIC16F636/639, which share
// one, said to be named instead), the factory calibration of a PIC12F675 and
// a 16F676 kept through program, erase and program, refused when erased and
// given back with --osccal, the log, the doctor's and the program's notes, and
// --osccal's own checks.
#include "DeviceTable.h"
#include "HexRecords.h"
#include "HexText.h"
#include "MemoryMap.h"
#include "ReadBack.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace korvex {
namespace {

using testing::Has;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

struct FamilyFile {
    const char* device;
    const char* fixture;
};

class ClassicRoundTrip : public ::testing::TestWithParam<FamilyFile> {
protected:
    std::string Fixture() const { return kFixtures + "/" + GetParam().fixture + "-inhx32.hex"; }
    // The calibration log in the test's own folder.
    std::string Sim(const std::string& state) const {
        return "XDG_STATE_HOME=" + Quote(dir.Path("state")) + " " + kCli +
               " -p sim:" + Quote(dir.Path(state)) + " --device " + GetParam().device;
    }
    testing::TempDir dir;
};

// Program, verify, read, and the read file programmed into a new chip of the
// device leaves it as the first. The OSCCAL word and band-gap bits are each
// chip's own, so a PIC12F629 family's read holds its chip's, and its second
// chip keeps its own.
TEST_P(ClassicRoundTrip, ProgramVerifyReadAndProgramTheReadFileAgain) {
    const auto programmed = RunTool(Sim("chip.hex") + " --json program " + Quote(Fixture()));
    ASSERT_EQ(programmed.exitCode, 0) << testing::Joined(programmed.lines);
    const auto json = nlohmann::json::parse(programmed.lines.at(0));
    EXPECT_EQ(json["device"], GetParam().device);
    EXPECT_EQ(json["words"], testing::ReferenceWords(Fixture()).size());

    const auto verified = RunTool(Sim("chip.hex") + " --json verify " + Quote(Fixture()));
    EXPECT_EQ(verified.exitCode, 0);
    EXPECT_EQ(nlohmann::json::parse(verified.lines.at(0))["outcome"], "success");

    const std::string copy = dir.Path("copy.hex");
    ASSERT_EQ(RunTool(Sim("chip.hex") + " read " + Quote(copy)).exitCode, 0);
    const Device& device = *FindDevice(GetParam().device);
    const bool osccal = device.family->factory.osccal;
    testing::ExpectReadHolds(device, copy, Fixture(), dir.Path("chip.hex"));
    // Only what a programmer writes: no device ID, no calibration word.
    const auto words = testing::ReferenceWords(copy);
    EXPECT_EQ(words.count(0x2006), 0U);
    for (uint32_t a = memory::CalibrationFirst(device); a < 0x2010; ++a) {
        EXPECT_EQ(words.count(a), 0U) << std::hex << a;
    }

    ASSERT_EQ(RunTool(Sim("again.hex") + " -q program " + Quote(copy)).exitCode, 0);
    auto first = testing::ReferenceWords(dir.Path("chip.hex"));
    auto again = testing::ReferenceWords(dir.Path("again.hex"));
    if (osccal) {
        EXPECT_EQ(again.at(0x03FF) & 0x3C00, 0x3400); // the second chip's own
        first.erase(0x03FF);
        again.erase(0x03FF);
        first[0x2007] &= 0x0FFF;
        again[0x2007] &= 0x0FFF;
    }
    EXPECT_EQ(again, first);
}

INSTANTIATE_TEST_SUITE_P(
    OnePerFamily, ClassicRoundTrip,
    ::testing::Values(FamilyFile{"PIC12F675", "blink675"}, FamilyFile{"PIC16F690", "pwm690"},
                      FamilyFile{"PIC16F616", "led616"}, FamilyFile{"PIC16F785", "adc785"},
                      FamilyFile{"PIC16F917", "lcd917"}, FamilyFile{"PIC16F727", "cap727"},
                      FamilyFile{"PIC16F77", "count77"}, FamilyFile{"PIC16F716", "timer716"},
                      FamilyFile{"PIC16F84", "count84"}, FamilyFile{"PIC16F628", "serial628"},
                      FamilyFile{"PIC12F635", "wake635"}),
    [](const auto& info) { return std::string(info.param.device); });

class ClassicAutoDevice : public ::testing::TestWithParam<const char*> {};

// A simulated chip made one device is found as that device by its device ID,
// and read at that device's sizes.
TEST_P(ClassicAutoDevice, TheDeviceIdChoosesTheDevice) {
    testing::TempDir dir;
    const std::string chip = "XDG_STATE_HOME=" + Quote(dir.Path("state")) + " " + kCli +
                             " -p sim:" + Quote(dir.Path("chip.hex"));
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

INSTANTIATE_TEST_SUITE_P(
    EveryOneWithItsOwnId, ClassicAutoDevice,
    ::testing::Values("PIC12F629", "PIC12F675", "PIC16F630", "PIC16F676", "PIC12F683", "PIC16F684",
                      "PIC16F688", "PIC16F631", "PIC16F677", "PIC16F685", "PIC16F687", "PIC16F689",
                      "PIC16F690", "PIC12F635", "PIC12F609", "PIC12F615", "PIC16F610", "PIC16F616",
                      "PIC16F785", "PIC16F913", "PIC16F914", "PIC16F916", "PIC16F917", "PIC16F946",
                      "PIC16F722", "PIC16F723", "PIC16F724", "PIC16F726", "PIC16F727", "PIC16F73",
                      "PIC16F74", "PIC16F76", "PIC16F77", "PIC16F716", "PIC16F627", "PIC16F628"),
    [](const auto& info) { return std::string(info.param); });

// The PIC16F84 has no device ID word: a chip that reads 3FFFH there is not
// taken for one; told to name it, korvex-cli works on it as named.
TEST(CliWithoutDeviceId, APic16F84IsNamedNotFound) {
    const auto blank = RunToolWithErrors(kCli + " -p sim --fault device:3FFF id");
    EXPECT_EQ(blank.exitCode, 1);
    ASSERT_FALSE(blank.errLines.empty());
    EXPECT_NE(blank.errLines.back().find("a PIC16F84 has no device ID word, so --device auto "
                                         "cannot find one: if the chip is one, give --device "
                                         "PIC16F84"),
              std::string::npos)
        << blank.errLines.back();
    // A chip that answers, but with no device ID.
    const auto answers =
        RunToolWithErrors(kCli + " -p sim --fault device:3FFF --fault protected --json id");
    EXPECT_EQ(answers.exitCode, 1);
    const auto json = nlohmann::json::parse(answers.lines.at(0));
    EXPECT_EQ(json["outcome"], "unknown-device");
    EXPECT_NE(json["message"].get<std::string>().find("a chip answers"), std::string::npos);

    testing::TempDir dir;
    const std::string chip = "XDG_STATE_HOME=" + Quote(dir.Path("state")) + " " + kCli +
                             " -p sim:" + Quote(dir.Path("chip.hex"));
    const auto named = RunToolWithErrors(chip + " --device PIC16F84 program " +
                                         Quote(kFixtures + "/count84-inhx32.hex"));
    ASSERT_EQ(named.exitCode, 0) << testing::Joined(named.errLines);
    EXPECT_TRUE(Has(named.errLines, "a PIC16F84 has no device ID word, and this chip reads blank"));
    const auto id = RunTool(chip + " --device PIC16F84 id");
    ASSERT_EQ(id.exitCode, 0);
    EXPECT_EQ(id.lines.at(0), "PIC16F84 (it has no device ID word: the device as named)");
    // A PIC16F84A in the socket is not taken for a PIC16F84.
    const auto other = RunToolWithErrors(kCli + " -p sim --device PIC16F84A --fault device:0560 "
                                                "--json id");
    EXPECT_EQ(other.exitCode, 0);
    const auto wrong = RunToolWithErrors(kCli + " -p sim --fault device:0561 --device PIC16F84 id");
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_TRUE(Has(wrong.errLines, "the chip is a PIC16F84A (device ID 0561H), not a PIC16F84"));
    // The simulated chip's file knows what it keeps.
    const auto fromFile =
        RunToolWithErrors(chip + " verify " + Quote(kFixtures + "/count84-inhx32.hex"));
    EXPECT_EQ(fromFile.exitCode, 0);
    EXPECT_TRUE(Has(fromFile.errLines, "taken as --device PIC16F84"));
}

// The PIC16F636 and 16F639 share one device ID: detection names both and asks
// for --device; named, either is taken.
TEST(CliSharedDeviceId, ThePic16F636And639AreNamed) {
    const auto shared = RunToolWithErrors(kCli + " -p sim --fault device:10A2 --json id");
    EXPECT_EQ(shared.exitCode, 1);
    const auto json = nlohmann::json::parse(shared.lines.at(0));
    EXPECT_EQ(json["outcome"], "unknown-device");
    EXPECT_EQ(json["message"], "the device ID 10A2H is shared by the PIC16F636 and PIC16F639, "
                               "which the chip's ID cannot tell apart: give --device PIC16F636 or "
                               "--device PIC16F639");
    for (const char* name : {"PIC16F636", "PIC16F639"}) {
        const auto id = RunTool(kCli + " -p sim --device " + name + " id");
        ASSERT_EQ(id.exitCode, 0) << name;
        EXPECT_EQ(
            id.lines.at(0).rfind(std::string(name) + " revision 0 (device ID 10A0H, which a ", 0),
            0U)
            << id.lines.at(0);
    }
    const auto doctor = RunTool(kCli + " -p sim --fault device:10A0 doctor");
    EXPECT_TRUE(Has(doctor.lines, "[ ok ] device: PIC16F636 and PIC16F639, which share the device "
                                  "ID 10A0H"));
}

class ClassicCalibration : public ::testing::TestWithParam<const char*> {
protected:
    std::string Cli() const {
        return "XDG_STATE_HOME=" + Quote(dir.Path("state")) + " " + kCli +
               " -p sim:" + Quote(State());
    }
    std::string State() const { return dir.Path("chip.hex"); }
    std::string Log() const { return dir.Path("state/korvex/calibration.log"); }
    uint16_t Osccal() const { return testing::ReferenceWords(State()).at(0x03FF); }
    // The state file leaves out a blank word: bits 13:12 then read 11.
    uint16_t Bandgap() const {
        const auto words = testing::ReferenceWords(State());
        return words.count(0x2007) != 0 ? words.at(0x2007) & 0x3000 : 0x3000;
    }
    testing::TempDir dir;
};

// Program, erase, program: the new chip's own factory values stay, the file's
// word at 03FFH is not written, and the log holds each value read.
TEST_P(ClassicCalibration, ProgramEraseProgramKeepsTheFactorysValues) {
    ASSERT_EQ(RunTool(Cli() + " --device " + GetParam() + " erase").exitCode, 0);
    const uint16_t osccal = Osccal();
    const uint16_t bandgap = Bandgap();
    EXPECT_EQ(osccal & 0x3C03, 0x3400) << std::hex << osccal; // a RETLW, its low two bits clear
    // Another chip's value in the file.
    const auto other = static_cast<uint16_t>(osccal ^ 0x0004);
    const std::string file =
        dir.Write("osccal.hex",
                  testing::HexText({testing::DataRecord(0x0000, {0x3012, 0x2805}),
                                    testing::DataRecord(0x07FE, {other}), testing::kEndRecord}));
    const auto programmed = RunToolWithErrors(Cli() + " program " + Quote(file));
    ASSERT_EQ(programmed.exitCode, 0) << testing::Joined(programmed.errLines);
    EXPECT_TRUE(Has(programmed.errLines,
                    "the file's OSCCAL word (03FFH: " + HexH(other) + ") is not written"));
    EXPECT_TRUE(Has(programmed.errLines, "written back and verified"));
    ASSERT_EQ(RunTool(Cli() + " erase").exitCode, 0);
    ASSERT_EQ(RunTool(Cli() + " program " + Quote(kFixtures + "/blink675-inhx32.hex")).exitCode, 0);
    ASSERT_EQ(RunTool(Cli() + " program " + Quote(file)).exitCode, 0);
    EXPECT_EQ(Osccal(), osccal);
    EXPECT_EQ(Bandgap(), bandgap);
    const Lines log = testing::SplitLines(Slurp(Log()));
    const auto reads = std::count_if(log.begin(), log.end(), [&](const std::string& line) {
        return line.find(std::string(" ") + GetParam() + " ") != std::string::npos &&
               line.find("osccal=" + HexH(osccal)) != std::string::npos;
    });
    EXPECT_EQ(reads, 5) << Slurp(Log()); // the erase that made it, program, erase, program twice

    const auto id = RunTool(Cli() + " --json id");
    const auto json = nlohmann::json::parse(id.lines.at(0));
    EXPECT_EQ(json["osccal"], HexH(osccal));
    EXPECT_EQ(json["calibration_logged"]["osccal"], HexH(osccal));
}

// An erased OSCCAL word: program and erase refuse the chip, unchanged, and say
// how to give the value; --osccal writes it.
TEST_P(ClassicCalibration, AnErasedOsccalIsRefusedAndGivenBack) {
    ASSERT_EQ(RunTool(Cli() + " --device " + GetParam() + " erase").exitCode, 0);
    const uint16_t osccal = Osccal();
    const std::string before = Slurp(State());
    for (const char* command :
         {" program '" KORVEX_FIXTURES_DIR "/blink675-inhx32.hex'", " erase"}) {
        const auto refused = RunToolWithErrors(Cli() + " --device " + GetParam() +
                                               " --fault osccal-lost --json" + command);
        EXPECT_EQ(refused.exitCode, 1) << command;
        const auto json = nlohmann::json::parse(refused.lines.at(0));
        EXPECT_EQ(json["outcome"], "no-calibration") << command;
        const std::string message = json["message"];
        EXPECT_NE(message.find("reads 3FFFH"), std::string::npos) << message;
        EXPECT_NE(message.find("--osccal " + HexH(osccal)), std::string::npos) << message;
        EXPECT_EQ(Slurp(State()), before) << command;
    }
    const auto given = RunToolWithErrors(Cli() + " --fault osccal-lost --osccal 34a4h erase");
    ASSERT_EQ(given.exitCode, 0) << testing::Joined(given.errLines);
    EXPECT_EQ(Osccal(), 0x34A4);
    EXPECT_TRUE(Has(given.errLines, "the OSCCAL word 03FFH is written with 34A4H (RETLW A4H)"));
}

// A protected chip reads its OSCCAL word as 0000H: id says why, not that the
// value is no RETLW.
TEST_P(ClassicCalibration, AProtectedChipsOsccalIsSaidToBeHidden) {
    const std::string file =
        dir.Write("protected.hex",
                  testing::HexText({testing::DataRecord(0x0000, {0x3012, 0x2805}),
                                    testing::DataRecord(0x400E, {0x3F7F}), testing::kEndRecord}));
    ASSERT_EQ(RunTool(Cli() + " --device " + GetParam() + " program " + Quote(file)).exitCode, 0);
    const auto id = RunTool(Cli() + " id");
    EXPECT_TRUE(Has(id.lines, "OSCCAL word 03FFH 0000H (no calibration value: the chip is code "
                              "protected, so it reads 0000H"))
        << testing::Joined(id.lines);
}

INSTANTIATE_TEST_SUITE_P(OscillatorCalibrated, ClassicCalibration,
                         ::testing::Values("PIC12F675", "PIC16F676"),
                         [](const auto& info) { return std::string(info.param); });

// --osccal is checked with the command line, before the port is touched.
TEST(CliOsccal, ItsValueAndCommandAreChecked) {
    struct Case {
        const char* arguments;
        const char* says;
    };
    for (const Case& c :
         {Case{"--osccal 3480 read x.hex", "only program and erase write"},
          Case{"--osccal 2805H erase", "--osccal takes file, or the OSCCAL value"},
          Case{"--osccal 34 erase", "--osccal takes file"},
          Case{"--osccal file erase", "only program and verify take"},
          Case{"--device PIC16F690 --osccal 3480H erase", "the PIC16F690 has no OSCCAL word"}}) {
        const auto r = RunToolWithErrors(kCli + " -p sim " + c.arguments);
        EXPECT_EQ(r.exitCode, 2) << c.arguments;
        EXPECT_TRUE(Has(r.errLines, c.says)) << c.arguments << ": " << testing::Joined(r.errLines);
    }
}

// What the bench must know: the PIC16F72X's programming voltage, the
// PIC16F627/628's PGM pin.
TEST(CliBenchNotes, TheDoctorAndProgramSayWhatTheDeviceNeeds) {
    const auto doctor = RunTool(kCli + " -p sim --device PIC16F722 doctor");
    EXPECT_TRUE(Has(doctor.lines, "[note] programming voltage: the PIC16F722 takes 8.0 to 9.0 V "
                                  "on MCLR to enter programming mode"));
    // Said once, before the first write, by program and erase alike.
    const auto erase = RunToolWithErrors(kCli + " -p sim --device PIC16F722 erase");
    EXPECT_EQ(erase.exitCode, 0);
    EXPECT_EQ(std::count_if(erase.errLines.begin(), erase.errLines.end(),
                            [](const std::string& line) {
                                return line.find("takes 8.0 to 9.0 V") != std::string::npos;
                            }),
              1)
        << testing::Joined(erase.errLines);
    const auto program = RunToolWithErrors(kCli + " -p sim --device PIC16F628 program " +
                                           Quote(kFixtures + "/serial628-inhx32.hex"));
    EXPECT_EQ(program.exitCode, 0);
    EXPECT_TRUE(Has(program.errLines, "an erased PIC16F628 has low-voltage programming on, which "
                                      "makes RB4/PGM (pin 10) its PGM pin: hold it low"));
    const auto lines = RunTool(kCli + " -p sim --device PIC16F722 lines --hold 0");
    EXPECT_TRUE(Has(lines.lines, "8.0 to 9.0 V")) << testing::Joined(lines.lines);
}

// Files that do not fit the new devices are refused before the chip is touched.
TEST(CliClassicFiles, AFileMustFitTheDevice) {
    testing::TempDir dir;
    const std::string state = dir.Path("chip.hex");
    struct Case {
        const char* device;
        std::string record;
        const char* says;
    };
    const Case cases[] = {
        {"PIC16F722", testing::DataRecord(0x4200, {0x0042}), "lies outside the PIC16F722's"},
        {"PIC16F690", testing::DataRecord(0x4010, {0x1234}), "is a calibration word"},
        {"PIC16F727", testing::DataRecord(0x4012, {0x1234}), "is a calibration word"},
        {"PIC16F684", testing::DataRecord(0x1000, {0x0042}), "program 0000H-07FFH"},
        {"PIC12F675", testing::DataRecord(0x4300, {0x0042}), "EEPROM 2100H-217FH"},
    };
    for (const Case& c : cases) {
        const std::string chip = kCli + " -p sim:" + Quote(state) + " --device " + c.device;
        std::filesystem::remove(state);
        ASSERT_EQ(RunTool(chip + " erase").exitCode, 0) << c.device;
        const std::string before = Slurp(state);
        const std::string file =
            dir.Write("bad.hex", testing::HexText({c.record, testing::kEndRecord}));
        const auto refused = RunToolWithErrors(chip + " program " + Quote(file));
        EXPECT_EQ(refused.exitCode, 2) << c.device;
        EXPECT_TRUE(Has(refused.errLines, c.says)) << c.device << testing::Joined(refused.errLines);
        EXPECT_EQ(Slurp(state), before) << c.device;
    }
}

} // namespace
} // namespace korvex
