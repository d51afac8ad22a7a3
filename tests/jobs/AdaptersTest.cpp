// SPDX-License-Identifier: GPL-3.0-or-later
// Each built-in adapter against a simulated board wired as its pins say:
// program, verify and read round trips; a board wired otherwise reaches no
// chip and the cable check names the likely adapter; the line test drives
// each line on and off in order, and leaves everything off however it ends.
#include "AdapterCheck.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "Configuration.h"
#include "DeviceImage.h"
#include "IntelHexReader.h"
#include "LinesJob.h"
#include "MemoryDump.h"
#include "MemoryMap.h"
#include "ParallelPortLines.h"
#include "ProgramJob.h"
#include "SimulatedBench.h"
#include "SimulatedWiring.h"
#include "TargetPins.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

const Adapter& Named(const std::string& name) {
    return FindBuiltInAdapter(name)->adapter;
}

// What the board makes of the PC's writes, after each one that changes it:
// "supply vpp clock data" as 0s and 1s (data: the line as the PC leaves it).
struct RecordingBoard : PortBackend {
    RecordingBoard(sim::SimulatedAdapter& inner, sim::SimulatedChip& target)
        : adapter(inner), chip(target) {}
    void Write(uint16_t port, uint8_t value) override {
        adapter.Write(port, value);
        const std::string now = std::string(chip.Supply() ? "1" : "0") +
                                (chip.ProgrammingVoltage() ? "1" : "0") +
                                (chip.Clock() ? "1" : "0") + (chip.DataLine() ? "1" : "0");
        if (seen.empty() || seen.back() != now) {
            seen.push_back(now);
        }
    }
    uint8_t Read(uint16_t port) override { return adapter.Read(port); }
    sim::SimulatedAdapter& adapter;
    sim::SimulatedChip& chip;
    Lines seen;
};

// A PC driving `driven`'s pins, a simulated board wired as `board`'s.
struct WiredBench {
    WiredBench(const Adapter& driven, const Adapter& board, const Device& device = WindowDevice())
        : chip(*sim::FindSheet(device.name)),
          adapter(chip, sim::kLpt1Base, tools::SimulatedWiring(board)), recording(adapter, chip),
          lines(driven, recording, 0x378), link(lines, clock, 1) {
        adapter.SetClock(&clock);
    }

    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter;
    RecordingBoard recording;
    ParallelPortLines lines;
    NoWaits noWaits;
    sim::SimClock clock{&noWaits};
    BitBangLink link;
    testing::RecordingView view;
};

jobs::DeviceImage Fixture(const char* name, const Device& device) {
    const HexReading reading =
        ReadIntelHex(testing::Slurp(std::string(KORVEX_FIXTURES_DIR) + "/" + name + ".hex"));
    EXPECT_TRUE(reading.data) << reading.error.Text();
    return jobs::BuildImage(*reading.data, device).image.value_or(jobs::DeviceImage{});
}

TEST(Adapters, KorvexsPinsWireTheSimulatedAdapterAsItAlwaysWas) {
    const sim::AdapterWiring made = tools::SimulatedWiring(KorvexAdapter());
    const sim::AdapterWiring& kept = sim::kKorvexWiring;
    for (const auto& [a, b] : {std::pair(made.clock, kept.clock),
                               {*made.supply, *kept.supply},
                               {*made.programmingVoltage, *kept.programmingVoltage},
                               {made.dataLow, kept.dataLow},
                               {made.dataIn, kept.dataIn}}) {
        EXPECT_EQ(a.reg, b.reg);
        EXPECT_EQ(a.bit, b.bit);
        EXPECT_EQ(a.whenClear, b.whenClear);
    }
    EXPECT_FALSE(made.release);
    EXPECT_FALSE(made.dataDrive);
    EXPECT_FALSE(made.mclr);
    EXPECT_EQ(made.name, "korvex");
}

struct AdapterDevice {
    std::string adapter;
    const char* device;
};

void PrintTo(const AdapterDevice& c, std::ostream* out) {
    *out << c.adapter << " " << c.device;
}

class EveryAdapter : public ::testing::TestWithParam<AdapterDevice> {};

// Through the adapter's own pins the chip is found, programmed, verified and
// read back whole; each of those reaches the chip only through them.
TEST_P(EveryAdapter, ProgramsVerifiesAndReadsAChipWiredTheSameWay) {
    const Adapter& adapter = Named(GetParam().adapter);
    const Device& device = *FindDevice(GetParam().device);
    WiredBench bench(adapter, adapter, device);
    const jobs::ChipFound found = jobs::FindChip(bench.link, nullptr, false);
    ASSERT_FALSE(found.failure) << found.failure->message;
    ASSERT_EQ(found.device, &device);
    const jobs::DeviceImage image = Fixture("eeprom-inhx32", device);
    const jobs::JobResult programmed = jobs::ProgramChip(bench.link, device, image, bench.view);
    ASSERT_EQ(programmed.outcome, jobs::Outcome::Success) << programmed.message;
    const jobs::JobResult verified =
        jobs::VerifyChip(bench.link, device, image, memory::kBlankWord, bench.view);
    EXPECT_EQ(verified.outcome, jobs::Outcome::Success) << verified.message;
    const jobs::ReadResult read = jobs::ReadWholeChip(bench.link, device, bench.view);
    ASSERT_EQ(read.result.outcome, jobs::Outcome::Success) << read.result.message;
    for (const auto& [address, value] : image.cells) {
        const uint16_t got = address >= memory::EepromFirst(device)
                                 ? read.image.eeprom[address - memory::EepromFirst(device)]
                             : address >= memory::ConfigSpace(device) ? read.image.Config(address)
                                                                      : read.image.program[address];
        const uint16_t mask = ReadBackMask(device, address);
        EXPECT_EQ(got & mask, value & mask) << std::hex << address;
    }
    EXPECT_EQ(bench.chip.Faults().unknownCommands, 0U);
    EXPECT_EQ(bench.chip.Faults().cutShort, 0U);
}

std::vector<AdapterDevice> AdaptersAndDevices() {
    std::vector<AdapterDevice> cases;
    for (const BuiltInAdapter& row : BuiltInAdapters()) {
        if (row.adapter.kind != PortKind::Parallel) {
            continue; // a GPIO, serial or FTDI board: through its own stand-in
        }
        cases.push_back({row.adapter.name, "PIC16F877"});
        cases.push_back({row.adapter.name, "PIC16F876A"});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, EveryAdapter, ::testing::ValuesIn(AdaptersAndDevices()),
                         [](const auto& info) {
                             std::string name = info.param.adapter + "_" + info.param.device;
                             for (char& c : name) {
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

struct Mismatch {
    const char* driven; // a built-in adapter, or "mine": Korvex's pins with data in inverted
    const char* board;
    std::string verdict;
};

Adapter Driven(const std::string& name) {
    if (name != "mine") {
        return Named(name);
    }
    Adapter mine = KorvexAdapter();
    mine.name = name;
    mine.Pin(Line::DataIn)->inverted = true;
    return mine;
}

void PrintTo(const Mismatch& c, std::ostream* out) {
    *out << c.driven << " on " << c.board;
}

class WrongAdapter : public ::testing::TestWithParam<Mismatch> {};

// Driven as another adapter, the board's chip does not answer, and the cable
// check names what the data line follows and the boards wired so.
TEST_P(WrongAdapter, NoChipAnswersAndTheCableCheckNamesTheLikelyAdapter) {
    WiredBench bench(Driven(GetParam().driven), Named(GetParam().board));
    const jobs::ChipFound found = jobs::FindChip(bench.link, nullptr, false);
    ASSERT_TRUE(found.failure);
    EXPECT_EQ(found.failure->outcome, jobs::Outcome::NoChip);
    EXPECT_EQ(found.failure->message, GetParam().verdict);
    const jobs::Diagnosis diagnosis = jobs::Diagnose(bench.link);
    EXPECT_FALSE(diagnosis.healthy);
    ASSERT_FALSE(diagnosis.checks.empty());
    EXPECT_EQ(diagnosis.checks.front().Line(), "[fail] cable: " + GetParam().verdict);
    EXPECT_EQ(bench.chip.CommandsDecoded(), 0U);
}

// Tait's pins on a board with 7406 inverters: data out and data in are both
// inverted, so the data line follows; the clock, Vpp and Vdd are inverted too,
// so the chip never enters programming mode.
TEST(WrongAdapter, InvertedBuffersOnBothDataPinsShowAsNoProgrammingMode) {
    WiredBench bench(Named("tait"), Named("tait-7406"));
    const jobs::ChipFound found = jobs::FindChip(bench.link, nullptr, false);
    ASSERT_TRUE(found.failure);
    EXPECT_EQ(found.failure->outcome, jobs::Outcome::NoChip);
    EXPECT_NE(found.failure->message.find("the chip does not enter programming mode"),
              std::string::npos)
        << found.failure->message;
}

INSTANTIATE_TEST_SUITE_P(
    Boards, WrongAdapter,
    ::testing::Values(
        Mismatch{"tait", "korvex",
                 "wrong adapter? the data line does not follow data out (DB25 pin 2, the adapter "
                 "tait's) but follows DB25 pin 1. The board looks like korvex (--adapter NAME)."},
        Mismatch{"korvex", "tait",
                 "wrong adapter? the data line does not follow data out (DB25 pin 1, the adapter "
                 "korvex's) but follows DB25 pin 2. The board looks like tait, tait-7406, "
                 "p16pro40, p16pro40-7407, propic2 or epic (--adapter NAME)."},
        Mismatch{"mine", "korvex",
                 "wrong adapter? the data line reads the opposite of data out (DB25 pin 1, the "
                 "adapter mine's). The board looks like korvex (--adapter NAME)."}),
    [](const auto& info) {
        std::string name = std::string(info.param.driven) + "_on_" + info.param.board;
        for (char& c : name) {
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        }
        return name;
    });

// On a board wired as the adapter, the line test puts each line on and off in
// turn (supply, Vpp, clock, data: what the board's target sees) and ends with
// everything off and the data line released.
TEST(LineTest, DrivesEachLineOnThenOffInOrder) {
    // Supply, Vpp, clock and data out each on, then off; then the loopback's
    // eight toggles; then everything off and the data line released.
    const Lines eachLine = {"1000", "0000", "0100", "0000", "0010", "0000", "0001", "0000"};
    const Lines loopbackAndEnd = {"0001", "0000", "0001", "0000", "0001",
                                  "0000", "0001", "0000", "0001"};
    // Korvex's: the first write, of the data register, finds the simulated
    // port's control register at 0 (the data line released).
    const std::pair<const char*, Lines> starts[] = {{"korvex", {"0001", "0000"}},
                                                    {"tait", {"0000"}}};
    for (const auto& [name, start] : starts) {
        WiredBench bench(Named(name), Named(name));
        Lines said;
        const jobs::LineTestResult result =
            jobs::RunLineTest(bench.link, WindowDevice(), 3000, bench.view,
                              [&said](const std::string& text) { said.push_back(text); });
        EXPECT_FALSE(result.stopped);
        EXPECT_EQ(result.loopback.verdict, jobs::Check::Verdict::Ok) << result.loopback.text;
        Lines expected = start;
        expected.insert(expected.end(), eachLine.begin(), eachLine.end());
        expected.insert(expected.end(), loopbackAndEnd.begin(), loopbackAndEnd.end());
        EXPECT_EQ(bench.recording.seen, expected) << name;
        EXPECT_EQ(said, result.steps);
        EXPECT_EQ(bench.chip.CommandsDecoded(), 0U);
    }
}

TEST(LineTest, NamesThePortPinAndTheTargetPin) {
    WiredBench bench(Named("tait"), Named("tait"));
    const jobs::LineTestResult result =
        jobs::RunLineTest(bench.link, WindowDevice(), 0, bench.view, [](const std::string&) {});
    ASSERT_EQ(result.steps.size(), 9U);
    EXPECT_EQ(result.steps[0], "Vdd on: DB25 pin 4 low (inverted) → VDD (pins 11 and 32 of a "
                               "PIC16F877) should read about 5 V");
    EXPECT_EQ(result.steps[2], "Vpp on: DB25 pin 5 low (inverted) → MCLR (pin 1 of a PIC16F877) "
                               "should read about 13 V");
    EXPECT_EQ(result.steps[3], "Vpp off: DB25 pin 5 high (inverted) → MCLR (pin 1 of a "
                               "PIC16F877) should read about 0 V");
    EXPECT_EQ(result.steps[4],
              "clock high: DB25 pin 3 high → RB6/PGC (pin 39 of a PIC16F877) should read high "
              "(about 5 V)");
    EXPECT_EQ(result.steps[8], "[ ok ] loopback: data in (DB25 pin 10) follows data out (DB25 "
                               "pin 2): 8 of 8 reads agree");
}

// Whichever device the line test is for, the meter is told the pin of its
// package, and a device without a PGM pin says so.
TEST(LineTest, EveryDeviceNamesItsOwnPins) {
    for (const Device& device : kDevices) {
        const std::string of = std::string(" of a ") + device.name + ")";
        for (Line line : {Line::Vpp, Line::Vdd, Line::Clock, Line::DataOut}) {
            EXPECT_NE(jobs::TargetPinOf(line, device).place.find(of), std::string::npos)
                << device.name << ": " << jobs::TargetPinOf(line, device).place;
        }
        EXPECT_NE(jobs::TargetPinOf(Line::Pgm, device).place.find(device.name), std::string::npos)
            << device.name;
    }
    EXPECT_EQ(jobs::TargetPinOf(Line::Pgm, *FindDevice("PIC16F628A")).place,
              "RB4/PGM (pin 10 of a PIC16F628A)");
    EXPECT_EQ(jobs::TargetPinOf(Line::Pgm, *FindDevice("PIC16F84A")).place,
              "no pin: a PIC16F84A has no PGM pin, and the adapter's PGM is left unconnected");
}

// Asked to stop (Ctrl+C) in the middle of a line's hold: everything off.
TEST(LineTest, AStopLeavesEveryLineOff) {
    for (int answered = 0; answered < 12; ++answered) {
        WiredBench bench(Named("tait"), Named("tait"));
        bench.view.stopAfter = answered;
        const jobs::LineTestResult result = jobs::RunLineTest(
            bench.link, *FindDevice("PIC16F876A"), 500, bench.view, [](const std::string&) {});
        EXPECT_TRUE(result.stopped) << answered;
        EXPECT_EQ(bench.recording.seen.back(), "0001") << answered; // released: the pull-up
        EXPECT_FALSE(bench.chip.Supply());
        EXPECT_FALSE(bench.chip.ProgrammingVoltage());
    }
}

} // namespace
} // namespace korvex

namespace korvex {
namespace {

// A device that needs Vpp first gets a note from the doctor on an adapter
// that cannot switch Vdd apart from MCLR, and none on one that can.
TEST(PowerOrder, TheDoctorNotesAnAdapterThatCannotRaiseVppFirst) {
    const Device& needsVppFirst = *FindDevice("PIC16F628A");
    WiredBench korvex(KorvexAdapter(), KorvexAdapter());
    const auto note = jobs::PowerOrderCheck(korvex.link, needsVppFirst);
    ASSERT_TRUE(note);
    EXPECT_EQ(note->Line(),
              "[note] entry: the PIC16F628A wants the programming voltage before its supply, which "
              "the adapter's lines cannot give (korvex has no Vdd line of its own): if the chip "
              "was programmed with MCLR off and the internal oscillator, power the target from "
              "the adapter, or hold it in reset; an adapter with a vdd line lets Vpp come first");
    EXPECT_FALSE(jobs::PowerOrderCheck(korvex.link, WindowDevice()));
    WiredBench tait(Named("tait"), Named("tait"));
    EXPECT_FALSE(jobs::PowerOrderCheck(tait.link, needsVppFirst));
}

} // namespace
} // namespace korvex
