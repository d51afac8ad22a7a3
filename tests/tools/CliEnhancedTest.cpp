// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli with the enhanced mid-range on the simulated chip: a gpasm-built
// file of each family programmed, verified and read back by high voltage and
// by the low-voltage key (through an adapter file with an mclr line), the read
// file compared by an independent reader; --device auto; --entry and what it
// refuses before the port is touched; the notes for the 8-9 V programming
// voltage and for a file that turns LVP off; files that reach where the
// device has no memory; --keep-eeprom; the doctor on a board that gets no
// answer to the key.
#include "OnePerFamily.h"
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <string>

namespace korvex {
namespace {

using testing::EnhancedCells;
using testing::Has;
using testing::Joined;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;

// A board for the key on DB25 pins: Vdd on D1, MCLR held low by D3, the clock
// on D0, the data line as Korvex's own.
const char* kKeyBoard = "name = key-board\nvdd = 3\nmclr = 5\nclock = 2\ndata-out = 1\n"
                        "data-in = 10\n";

struct FamilyFile {
    const char* device;
    const char* fixture;
    bool byKey;
    friend void PrintTo(const FamilyFile& c, std::ostream* os) {
        *os << c.device << (c.byKey ? " by key" : " by high voltage");
    }
};

class EachFamily : public ::testing::TestWithParam<FamilyFile> {
protected:
    std::string Fixture() const { return kFixtures + "/" + GetParam().fixture + "-inhx32.hex"; }
    std::string Cli(bool named = true) const {
        std::string line = kCli + " -p sim:" + Quote(dir.Path("chip.hex"));
        if (GetParam().byKey) {
            line += " --adapter " + Quote(dir.Write("key.conf", kKeyBoard));
        }
        return named ? line + " --device " + GetParam().device : line;
    }
    testing::TempDir dir;
};

// The file programs and verifies; the read file holds what the gpasm file
// asks for, as an independent reader reads both; --device auto finds the chip.
TEST_P(EachFamily, ProgramsVerifiesAndReadsBackTheGpasmFile) {
    const auto programmed = RunToolWithErrors(Cli() + " --json program " + Quote(Fixture()));
    ASSERT_EQ(programmed.exitCode, 0) << Joined(programmed.errLines);
    const auto json = nlohmann::json::parse(programmed.lines.at(0));
    EXPECT_EQ(json["entry"], GetParam().byKey ? "lv" : "hv");
    EXPECT_EQ(Has(programmed.errLines, "8.0 to 9.0 V on MCLR"), !GetParam().byKey)
        << Joined(programmed.errLines);
    const auto verified = RunToolWithErrors(Cli(false) + " verify " + Quote(Fixture()));
    EXPECT_EQ(verified.exitCode, 0) << Joined(verified.errLines);
    const std::string copy = dir.Path("copy.hex");
    const auto read = RunToolWithErrors(Cli(false) + " --json read " + Quote(copy));
    ASSERT_EQ(read.exitCode, 0) << Joined(read.errLines);
    EXPECT_EQ(nlohmann::json::parse(read.lines.at(0))["device"], GetParam().device);
    EXPECT_EQ(EnhancedCells(copy), EnhancedCells(Fixture()));
}

INSTANTIATE_TEST_SUITE_P(EnhancedMidRange, EachFamily, ::testing::ValuesIn([] {
                             std::vector<FamilyFile> cases;
                             // The enhanced families of the table every adapter's tests use.
                             for (const testing::FamilyFile& f : testing::OnePerFamily()) {
                                 if (!FindDevice(f.device)->family->key) {
                                     continue;
                                 }
                                 const char* device = f.device;
                                 const char* fixture = f.fixture;
                                 cases.push_back({device, fixture, false});
                                 cases.push_back({device, fixture, true});
                             }
                             return cases;
                         }()),
                         [](const auto& info) {
                             return std::string(info.param.device) +
                                    (info.param.byKey ? "ByKey" : "ByHighVoltage");
                         });

struct Refusal {
    const char* name;
    std::string arguments;
    std::string message;
};

// What --entry cannot do is refused before the port is touched.
TEST(CliEntry, RefusesWhatTheAdapterOrTheDeviceCannotDo) {
    testing::TempDir dir;
    const std::string key = Quote(dir.Write("key.conf", kKeyBoard));
    const Refusal cases[] = {
        {"no mclr line", "-p sim --entry lv id", "--entry lv: the adapter korvex has no mclr line"},
        {"no vpp line", "-p sim --adapter " + key + " --entry hv id",
         "--entry hv: the adapter key-board has no vpp line"},
        {"no key", "-p sim --adapter " + key + " --device PIC16F628A --entry lv id",
         "--entry lv: the PIC16F628A takes no low-voltage key"},
        {"a command without an entry", "-p sim --entry lv lines",
         "--entry: lines enters no programming mode"},
        {"neither", "-p sim --entry mv id", "--entry is hv (high voltage) or lv"},
    };
    for (const Refusal& c : cases) {
        const auto result = RunToolWithErrors(kCli + " " + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_TRUE(Has(result.errLines, c.message)) << c.name << ": " << Joined(result.errLines);
    }
    // A classic part on a board for the key: there is no way in.
    const auto classic =
        RunToolWithErrors(kCli + " -p sim --adapter " + key + " --device PIC16F628A id");
    EXPECT_EQ(classic.exitCode, 1);
    EXPECT_TRUE(Has(classic.errLines, "takes no low-voltage key")) << Joined(classic.errLines);
}

// --entry lv on an adapter that has both lines sends the key; hv, the voltage.
TEST(CliEntry, ChoosesOnAnAdapterWithBothLines) {
    testing::TempDir dir;
    const std::string both =
        Quote(dir.Write("both.conf", "vpp = 4\nvdd = 3\nmclr = 5\nclock = 2\ndata-out = 1\n"
                                     "data-in = 10\n"));
    const std::string sim = kCli + " -p sim --device PIC16F1939 --adapter " + both + " --json";
    EXPECT_EQ(nlohmann::json::parse(RunTool(sim + " id").lines.at(0))["entry"], "hv");
    EXPECT_EQ(nlohmann::json::parse(RunTool(sim + " --entry lv id").lines.at(0))["entry"], "lv");
}

// LVP off in the file: by high voltage the note says the key is lost, and a
// board for the key then finds no chip, saying that LVP off is one cause;
// the doctor by high voltage notes it. By the key the chip keeps LVP on.
TEST(CliLowVoltage, AFileThatTurnsLvpOff) {
    testing::TempDir dir;
    const std::string key = Quote(dir.Write("key.conf", kKeyBoard));
    const std::string source =
        testing::Slurp(kFixtures + "/enh1847-inhx32.hex"); // CONFIG2 at byte 10010H
    std::string text = source;
    const std::string lvpOn = ":02001000FE3FB1"; // 3FFEH: WRT boot, LVP on
    const auto at = text.find(lvpOn);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, lvpOn.size(), ":02001000FE1FD1"); // LVP off
    const std::string off = dir.Write("off.hex", text);
    const std::string chip = " -p sim:" + Quote(dir.Path("chip.hex")) + " --device PIC16F1847";

    const auto byKey =
        RunToolWithErrors(kCli + chip + " --adapter " + key + " program " + Quote(off));
    EXPECT_EQ(byKey.exitCode, 0) << Joined(byKey.errLines);
    EXPECT_TRUE(Has(byKey.errLines, "a chip entered by the low-voltage key does not take"))
        << Joined(byKey.errLines);
    const auto keptOn =
        RunToolWithErrors(kCli + chip + " --adapter " + key + " verify " + Quote(off));
    EXPECT_EQ(keptOn.exitCode, 0) << Joined(keptOn.errLines);
    EXPECT_TRUE(Has(keptOn.errLines, "8008H is compared with 2000H set"))
        << Joined(keptOn.errLines);

    const auto byVpp = RunToolWithErrors(kCli + chip + " program " + Quote(off));
    EXPECT_EQ(byVpp.exitCode, 0) << Joined(byVpp.errLines);
    EXPECT_TRUE(Has(byVpp.errLines, "no longer answers the low-voltage key"))
        << Joined(byVpp.errLines);
    const auto silent = RunToolWithErrors(kCli + chip + " --adapter " + key + " id");
    EXPECT_EQ(silent.exitCode, 1);
    EXPECT_TRUE(Has(silent.errLines, "a chip whose LVP bit is off")) << Joined(silent.errLines);
    const auto doctorByKey = RunTool(kCli + chip + " --adapter " + key + " doctor");
    EXPECT_EQ(doctorByKey.exitCode, 1);
    EXPECT_TRUE(Has(doctorByKey.lines, "[fail] chip:") &&
                Has(doctorByKey.lines, "by the low-voltage key"))
        << Joined(doctorByKey.lines);
    const auto doctor = RunTool(kCli + chip + " doctor");
    EXPECT_EQ(doctor.exitCode, 0);
    EXPECT_TRUE(Has(doctor.lines, "[note] low-voltage programming: LVP is off"))
        << Joined(doctor.lines);
    EXPECT_TRUE(Has(doctor.lines, "[note] programming voltage: the PIC16F1847 takes 8.0 to 9.0 V"))
        << Joined(doctor.lines);
}

// A file is checked against the device's map before the chip is touched.
TEST(CliEnhancedFiles, ReachingWhereTheDeviceHasNoMemoryIsRefused) {
    testing::TempDir dir;
    struct FileCase {
        const char* device;
        const char* records; // after an extended address of 0001H (words 8000H on)
        const char* message;
    };
    const FileCase cases[] = {
        {"PIC16F1847", ":02000A00FF3FB6", "(word 8005H) lies outside the PIC16F1847's memories"},
        {"PIC16F1709", ":02000A00FF3FB6", "(word 8005H) is the revision ID"},
        {"PIC16F1847", ":02000C00FF3FB4", "(word 8006H) is the device ID"},
        {"PIC16F1847", ":02001200FF3FAE", "(word 8009H) is a calibration word"},
        {"PIC16F1847", ":02001200FF3FAE", "never written"},
        {"PIC16F1847", ":02E20000AA0072", "(word F100H) lies outside"},
        {"PIC16F1509", ":02E00000AA0074", "(word F000H) lies outside"},
        {"PIC16F1847", ":02001200FF3FAE", "nothing was sent"},
    };
    for (const FileCase& c : cases) {
        const std::string file =
            dir.Write("bad.hex", std::string(":020000040001F9\n") + c.records + "\n:00000001FF\n");
        const auto result =
            RunToolWithErrors(kCli + " -p sim --device " + c.device + " program " + Quote(file));
        if (std::string(c.message) == "nothing was sent") {
            EXPECT_FALSE(Has(result.errLines, "programmed")) << Joined(result.errLines);
            continue;
        }
        EXPECT_EQ(result.exitCode, 2) << c.device << " " << c.records;
        EXPECT_TRUE(Has(result.errLines, c.message)) << Joined(result.errLines);
    }
}

// The line test names each package's pins: the USB parts' ICSP lines on RC1
// and RC0, the 64-pin parts' several supply pins, the 8-9 V on MCLR, the mclr
// line holding MCLR low.
TEST(CliEnhancedLines, NameThePackagesPins) {
    testing::TempDir dir;
    const std::string key = Quote(dir.Write("key.conf", kKeyBoard));
    const auto usb = RunTool(kCli + " -p sim --device PIC16F1459 lines --hold 0");
    EXPECT_TRUE(Has(usb.lines, "Vpp on: DB25 pin 5 high → MCLR (pin 4 of a PIC16F1459) should "
                               "read 8.0 to 9.0 V (not 13 V)"))
        << Joined(usb.lines);
    EXPECT_TRUE(Has(usb.lines, "→ RC1/ICSPCLK (pin 15 of a PIC16F1459)"));
    EXPECT_TRUE(Has(usb.lines, "→ RC0/ICSPDAT (pin 16 of a PIC16F1459)"));
    const auto wide =
        RunTool(kCli + " -p sim --adapter " + key + " --device PIC16F1947 lines --hold 0");
    EXPECT_TRUE(Has(wide.lines, "VDD (pins 10, 26, 38 and 57 of a PIC16F1947)"))
        << Joined(wide.lines);
    EXPECT_TRUE(Has(wide.lines, "MCLR held low: DB25 pin 5 high → MCLR (pin 7 of a "
                                "PIC16F1947) should read low (0 V: held in reset)"));
    EXPECT_TRUE(Has(wide.lines, "→ RB7/ICSPDAT (pin 37 of a PIC16F1947)"));
}

// --keep-eeprom: the chip's data EEPROM stays, by the key as by high voltage.
TEST(CliEnhancedFiles, KeepsTheDataEeprom) {
    testing::TempDir dir;
    const std::string key = Quote(dir.Write("key.conf", kKeyBoard));
    for (const std::string& adapter : {std::string(), " --adapter " + key}) {
        const std::string chip =
            kCli + " -p sim:" + Quote(dir.Path("chip.hex")) + " --device PIC16F1939" + adapter;
        std::remove(dir.Path("chip.hex").c_str());
        ASSERT_EQ(
            RunTool(chip + " -q program " + Quote(kFixtures + "/enh1939-inhx32.hex")).exitCode, 0);
        const auto kept = RunToolWithErrors(chip + " --json --keep-eeprom program " +
                                            Quote(kFixtures + "/enh1939-inhx32.hex"));
        ASSERT_EQ(kept.exitCode, 0) << Joined(kept.errLines);
        EXPECT_EQ(nlohmann::json::parse(kept.lines.at(0))["eeprom"], "kept");
        const std::string copy = dir.Path("copy.hex");
        ASSERT_EQ(RunTool(chip + " read " + Quote(copy)).exitCode, 0);
        const auto cells = EnhancedCells(copy);
        EXPECT_EQ(cells.at(0xF000), 'K');
        EXPECT_EQ(cells.at(0xF008), 0xAA);
    }
}

} // namespace
} // namespace korvex
