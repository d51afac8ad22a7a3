// SPDX-License-Identifier: GPL-3.0-or-later
// Chips by label and lines by name on the stand-in's machines: the built-in
// Raspberry Pi adapters find the header's chip on a Pi 4 (gpiochip0) and on a
// Pi 5 (gpiochip4, behind the SoC's own chips); lines named in a file are
// found on the chip; `korvex-cli adapters`, the doctor and the line test say
// where each line is, with the header's pin; and every name or label that is
// not there is refused before a line is driven, saying what is there.
#include "GpioBench.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>

namespace korvex {
namespace {

using testing::GpioSetUp;
using testing::Joined;
using testing::kPiBoard;
using testing::Says;

const std::string kFixture = std::string(KORVEX_FIXTURES_DIR) + "/eeprom-inhx32.hex";

// The built-in adapter's lines by name instead, on either Pi's chip.
const std::string kPiByName = "chip = pinctrl-rp1 pinctrl-bcm2711\nvpp = GPIO17\nvdd = GPIO27\n"
                              "clock = GPIO22\ndata-out = GPIO23\ndata-in = GPIO23\n";

struct Pi {
    const char* machine;
    const char* chip;  // the header's
    const char* label; // its label
};

void PrintTo(const Pi& pi, std::ostream* out) {
    *out << pi.machine;
}

class OnAPi : public ::testing::TestWithParam<Pi>, protected testing::GpioBench {
protected:
    std::string Chip() const { return GetParam().chip; }
    // "GPIO17 (line 17 of gpiochip4, header pin 11)"
    std::string Place(int gpio, int header) const {
        return "GPIO" + std::to_string(gpio) + " (line " + std::to_string(gpio) + " of " + Chip() +
               ", header pin " + std::to_string(header) + ")";
    }
};

TEST_P(OnAPi, TheBuiltInAdapterFindsTheHeadersChipByItsLabel) {
    for (const std::string& adapter : {std::string("raspberry-pi"), kPiByName}) {
        const GpioSetUp set{
            .machine = GetParam().machine, .board = kPiBoard, .adapter = adapter, .port = "gpio"};
        std::filesystem::remove(dir.Path(Chip() + ".hex"));
        const auto programmed = Cli("program '" + kFixture + "'", set);
        ASSERT_EQ(programmed.exitCode, 0) << adapter << ": " << Joined(programmed.errLines);
        EXPECT_TRUE(std::filesystem::exists(dir.Path(Chip() + ".hex"))) << adapter;
        EXPECT_EQ(Cli("verify '" + kFixture + "'", set).exitCode, 0) << adapter;

        const auto doctor = Cli("doctor", set);
        EXPECT_EQ(doctor.exitCode, 0) << Joined(doctor.lines);
        ASSERT_FALSE(doctor.lines.empty());
        EXPECT_EQ(doctor.lines[0], "[ ok ] port: the GPIO chip " + Chip() + " (" +
                                       GetParam().label + ") can be used: Vdd " + Place(27, 13) +
                                       "; Vpp " + Place(17, 11) + "; clock " + Place(22, 15) +
                                       "; data (out and in) " + Place(23, 16));
    }
}

// The line test names the header's pins: where the probe goes.
TEST_P(OnAPi, TheLineTestNamesTheHeadersPins) {
    const auto result = Cli("lines --hold 0", {.machine = GetParam().machine,
                                               .board = kPiBoard,
                                               .adapter = "raspberry-pi",
                                               .port = "gpio"});
    ASSERT_EQ(result.exitCode, 0) << Joined(result.errLines);
    ASSERT_EQ(result.lines.size(), 9U);
    EXPECT_EQ(result.lines[0], "Vdd on: " + Place(27, 13) +
                                   " high → VDD (pins 11 and 32 of a PIC16F877) should read "
                                   "about 5 V");
    EXPECT_EQ(result.lines[2], "Vpp on: " + Place(17, 11) +
                                   " high → MCLR (pin 1 of a PIC16F877) should read about 13 V");
}

// `korvex-cli adapters` says where the built-in Pi adapters' lines are here,
// and a user's file of names too.
TEST_P(OnAPi, AdaptersSaysWhereTheLinesAreHere) {
    std::filesystem::create_directories(dir.Path("config/korvex/adapters"));
    dir.Write("config/korvex/adapters/mine.conf", kPiByName);
    const GpioSetUp set{.machine = GetParam().machine};
    const auto listed =
        testing::RunToolWithErrors(Environment(set) + " " + testing::kGpioCli + " adapters");
    ASSERT_EQ(listed.exitCode, 0) << Joined(listed.errLines);
    const std::string here = "               here: " + Chip() + " (" + GetParam().label + "): ";
    EXPECT_TRUE(Says(listed.lines, here + "Vdd " + Place(27, 13) + "; Vpp " + Place(17, 11)))
        << Joined(listed.lines);
    EXPECT_TRUE(Says(listed.lines, here + "MCLR " + Place(27, 13) + "; clock " + Place(22, 15)))
        << Joined(listed.lines);
    ASSERT_GE(listed.lines.size(), 3U);
    EXPECT_EQ(listed.lines[listed.lines.size() - 3],
              "mine           on pinctrl-rp1 or pinctrl-bcm2711: vdd GPIO27, vpp GPIO17, clock "
              "GPIO22, data-out GPIO23, data-in GPIO23");
    EXPECT_EQ(listed.lines.back(), here + "Vdd " + Place(27, 13) + "; Vpp " + Place(17, 11) +
                                       "; clock " + Place(22, 15) + "; data (out and in) " +
                                       Place(23, 16));

    const auto json =
        testing::RunTool(Environment(set) + " " + testing::kGpioCli + " --json adapters");
    const auto report = nlohmann::json::parse(json.lines.at(0));
    const auto& mine = report["adapters"].back();
    EXPECT_EQ(mine["port"], "gpio");
    EXPECT_EQ(mine["here"]["chip"], Chip());
    EXPECT_EQ(mine["here"]["label"], GetParam().label);
    EXPECT_EQ(mine["pins"]["clock"], "GPIO22");
}

INSTANTIATE_TEST_SUITE_P(Machines, OnAPi,
                         ::testing::Values(Pi{"pi4", "gpiochip0", "pinctrl-bcm2711"},
                                           Pi{"pi5", "gpiochip4", "pinctrl-rp1"}),
                         [](const auto& info) { return std::string(info.param.machine); });

struct Unresolved {
    const char* name;
    GpioSetUp set;
    std::string said;
};

void PrintTo(const Unresolved& c, std::ostream* out) {
    *out << c.name;
}

class NotThere : public ::testing::TestWithParam<Unresolved>, protected testing::GpioBench {};

// Refused as the port is acquired (status 3), with every line untouched.
TEST_P(NotThere, IsRefusedSayingWhatIsThere) {
    const auto result = Cli("program '" + kFixture + "'", GetParam().set);
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_EQ(result.errLines, (std::vector<std::string>{"korvex-cli: " + GetParam().said}));
    EXPECT_EQ(Ioctls(GetParam().set.machine == "pi5" ? "gpiochip4" : "gpiochip0")["requests"], 0);
}

const std::string kNamedDefault = "clock = GPIO3\ndata-out = GPIO2\ndata-in = GPIO2\nvpp = GPIO4\n"
                                  "vdd = ~GPIO17\n";

INSTANTIATE_TEST_SUITE_P(
    Names, NotThere,
    ::testing::Values(
        // On a Pi 5 of the first kernels, gpiochip0 is the SoC's, not the header's.
        Unresolved{"AnotherChipThanTheAdapters",
                   {.machine = "pi5", .board = kPiBoard, .adapter = "raspberry-pi"},
                   "gpiochip0 is labelled gpio-brcmstb@107d508500, and the adapter "
                   "raspberry-pi's lines are on a chip labelled pinctrl-rp1, pinctrl-bcm2711 or "
                   "pinctrl-bcm2835: that is gpiochip4 here (-p gpio finds it). Its offsets on "
                   "another chip would be other pins."},
        Unresolved{"NoChipOfTheAdaptersLabels",
                   {.board = kPiBoard, .adapter = "raspberry-pi", .port = "gpio"},
                   "no GPIO chip here is labelled pinctrl-rp1, pinctrl-bcm2711 or "
                   "pinctrl-bcm2835 (the adapter raspberry-pi's chips): the chips here are "
                   "gpiochip0 (korvex stand-in)"},
        Unresolved{"NoChipOfTheLabelGiven",
                   {.machine = "pi4", .port = "gpio:pinctrl-rp1"},
                   "no GPIO chip here is labelled pinctrl-rp1: the chips here are gpiochip0 "
                   "(pinctrl-bcm2711) and gpiochip1 (raspberrypi-exp-gpio)"},
        Unresolved{"NoChipAtAll",
                   {.fault = "absent", .adapter = "raspberry-pi", .port = "gpio"},
                   "there is no GPIO chip here (no /dev/gpiochip*)"},
        Unresolved{"NoChipGiven",
                   {.port = "gpio"},
                   "which GPIO chip? -p gpio:CHIP names it (gpiochip0, its path or its label), "
                   "or the adapter file's chip = LABEL"},
        Unresolved{"AnUnknownName",
                   {.adapter = "clock = GPIO99\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n"},
                   "the adapter adapter's clock line GPIO99 is not on gpiochip0 (korvex "
                   "stand-in): no line there has that name (gpioinfo gpiochip0 lists its lines)"},
        // On a Pi 4 the I2C lines are named for it: GPIO2 is SDA1 there.
        Unresolved{
            "ANameThatIsAnotherOnAPi4",
            {.machine = "pi4",
             .adapter = "clock = 22\ndata-out = GPIO2\ndata-in = GPIO2\nvpp = 17\nvdd = 27\n"},
            "the adapter adapter's data out line GPIO2 is not on gpiochip0 "
            "(pinctrl-bcm2711): no line there has that name; line 2 is named SDA1 there: "
            "give data-out = 2 for it by its offset (gpioinfo gpiochip0 lists its lines)"},
        Unresolved{"TwoNamesOfOneLine",
                   {.adapter = "clock = GPIO3\ndata-out = 2\ndata-in = 2\nvpp = 3\nvdd = ~17\n"},
                   "the adapter adapter's lines on gpiochip0 (korvex stand-in): clock: pin GPIO3 "
                   "is already vpp"}),
    [](const auto& info) { return std::string(info.param.name); });

// Lines by name on the stand-in's own chip, and the chip by its label on the
// command line.
TEST(GpioNames, NamesAndALabelReachTheSameLines) {
    testing::GpioBench bench;
    for (const std::string& port :
         {std::string("gpio:gpiochip0"), std::string("gpio:korvex stand-in")}) {
        const auto done = bench.Cli("program '" + kFixture + "'",
                                    {.adapter = kNamedDefault, .port = "'" + port + "'"});
        EXPECT_EQ(done.exitCode, 0) << port << ": " << Joined(done.errLines);
    }
}

} // namespace
} // namespace korvex
