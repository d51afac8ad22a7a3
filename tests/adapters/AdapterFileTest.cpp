// SPDX-License-Identifier: GPL-3.0-or-later
// A user's adapter file: a good one gives the adapter it describes; each
// mistake is refused with its line number and what is wrong.
#include "AdapterFile.h"
#include "BuiltInAdapters.h"

#include <gtest/gtest.h>

namespace korvex {
namespace {

TEST(AdapterFile, AGoodFileGivesItsLinesWithTheirPolarity) {
    const AdapterReading read = ReadAdapterFile("# a Tait with the supply on D4\n"
                                                "\n"
                                                "name = my-tait\n"
                                                "vpp = ~5   # through a PNP transistor\n"
                                                "  vdd=~6\n"
                                                "clock = 3\n"
                                                "data-out = 2\r\n"
                                                "data-in = 10\n"
                                                "pgm = none\n",
                                                PortKind::Parallel, "file-name");
    ASSERT_TRUE(read.adapter) << read.error;
    const Adapter& a = *read.adapter;
    EXPECT_EQ(a.name, "my-tait");
    EXPECT_EQ(a.Pin(Line::Vpp), (LinePin{5, true}));
    EXPECT_EQ(a.Pin(Line::Vdd), (LinePin{6, true}));
    EXPECT_EQ(a.Pin(Line::Clock), (LinePin{3, false}));
    EXPECT_EQ(a.Pin(Line::DataOut), (LinePin{2, false}));
    EXPECT_EQ(a.Pin(Line::DataIn), (LinePin{10, false}));
    EXPECT_FALSE(a.Has(Line::Pgm));
    EXPECT_FALSE(a.Has(Line::Run));
    EXPECT_FALSE(a.Has(Line::DataDirection));
    EXPECT_EQ(WiringText(a), "vdd ~6, vpp ~5, clock 3, data-out 2, data-in 10");
}

TEST(AdapterFile, WithoutANameTheAdapterIsNamedAsTheCallerSays) {
    const std::string text = AdapterFileText(KorvexAdapter());
    ASSERT_EQ(text.rfind("name = korvex\n", 0), 0U);
    const AdapterReading read =
        ReadAdapterFile(text.substr(text.find('\n') + 1), PortKind::Parallel, "bench");
    ASSERT_TRUE(read.adapter) << read.error;
    EXPECT_EQ(read.adapter->name, "bench");
    EXPECT_TRUE(read.adapter->SameWiring(KorvexAdapter()));
}

// Every built-in adapter is one the port can drive, and its file text reads
// back as the same adapter.
TEST(AdapterFile, EveryBuiltInAdapterPassesTheFilesChecks) {
    for (const BuiltInAdapter& row : BuiltInAdapters()) {
        EXPECT_EQ(AdapterError(row.adapter, row.adapter.kind), "") << row.adapter.name;
        const AdapterReading read =
            ReadAdapterFile(AdapterFileText(row.adapter), row.adapter.kind, "x");
        ASSERT_TRUE(read.adapter) << row.adapter.name << ": " << read.error;
        EXPECT_EQ(read.adapter->name, row.adapter.name);
        EXPECT_TRUE(read.adapter->SameWiring(row.adapter)) << row.adapter.name;
        EXPECT_EQ(read.adapter->chips, row.adapter.chips) << row.adapter.name;
        EXPECT_NE(row.adapter.title, "") << row.adapter.name;
        EXPECT_NE(std::string(row.sources), "");
    }
}

struct BadFile {
    const char* name;
    std::string text;
    PortKind kind;
    std::string error;
};

void PrintTo(const BadFile& c, std::ostream* out) {
    *out << c.name;
}

class BadAdapterFile : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadAdapterFile, IsRefusedWithItsLineAndTheReason) {
    const AdapterReading read = ReadAdapterFile(GetParam().text, GetParam().kind, "x");
    EXPECT_FALSE(read.adapter);
    EXPECT_EQ(read.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Mistakes, BadAdapterFile,
    ::testing::Values(
        BadFile{"UnknownKey", "vpp = ~5\n# the clock\nclok = 3\n", PortKind::Parallel,
                "line 3: unknown key 'clok' (the keys are name, run, vdd, vpp, mclr, pgm, "
                "clock, "
                "data-out, data-dir and data-in)"},
        BadFile{"PinUsedTwice", "vpp = ~5\nvdd = ~4\nclock = 4\n", PortKind::Parallel,
                "line 3: clock: pin 4 is already vdd (line 2)"},
        BadFile{"StatusPinAsAnOutput", "vpp = 11\n", PortKind::Parallel,
                "line 1: vpp: pin 11 (Busy) is a status pin, which the port can only read: "
                "outputs go on pins 1-9, 14, 16 and 17"},
        BadFile{"DataPinAsTheInput", "vpp = ~5\nvdd = ~4\nclock = 3\ndata-out = 2\ndata-in = 7\n",
                PortKind::Parallel,
                "line 5: data-in: pin 7 (D5) is a data pin, which the port only drives (Korvex "
                "does not use the port's bidirectional mode): data-in goes on pin 10, 11, 12, 13 "
                "or 15"},
        BadFile{"MinusForInverted", "vdd = 4\nvpp = -5\n", PortKind::Parallel,
                "line 2: vpp: '-5' is not a pin: write ~5 for an inverted pin"},
        BadFile{"MarkAfterThePin", "vpp = 5~\n", PortKind::Parallel,
                "line 1: vpp: '5~' is not a pin: give its number, with ~ in front for an "
                "inverted one, or none"},
        BadFile{"GroundPin", "vpp = 20\n", PortKind::Parallel,
                "line 1: vpp: pin 20 is a ground pin"},
        BadFile{"OffTheConnector", "vpp = 26\n", PortKind::Parallel,
                "line 1: vpp: there is no pin 26 on a DB25 connector (1-25)"},
        BadFile{"NotKeyValue", "vpp ~5\n", PortKind::Parallel,
                "line 1: 'vpp ~5' is not KEY = VALUE"},
        BadFile{"NoValue", "vpp =  # later\n", PortKind::Parallel, "line 1: vpp has no value"},
        BadFile{"KeyTwice", "vpp = 5\nclock = 2\nvpp = 6\n", PortKind::Parallel,
                "line 3: vpp is given twice (first on line 1)"},
        BadFile{"BadName", "name = my board\n", PortKind::Parallel,
                "line 1: name: 'my board' is not a name: letters, digits, '.', '_' and '-', at "
                "most 40"},
        BadFile{"NoClock", "vpp = ~5\nvdd = ~4\ndata-out = 2\ndata-in = 10\n", PortKind::Parallel,
                "no clock line: give it as clock = PIN"},
        BadFile{"NoSupply", "vpp = ~5\nclock = 3\ndata-out = 2\ndata-in = 10\n", PortKind::Parallel,
                "no line switches the target's supply: give run = PIN (supply and MCLR) or vdd = "
                "PIN"},
        // On a GPIO chip data-in may be data-out's line, but not with another mark.
        BadFile{"SharedGpioLineMarkedOtherwise",
                "vpp = 4\nvdd = 17\nclock = 3\ndata-out = 2\n"
                "data-in = ~2\n",
                PortKind::Gpio,
                "line 5: data-in shares data-out's line 2 (line 4) and must be "
                "marked as it is"},
        BadFile{"GpioLineTwice", "vpp = 4\nvdd = 4\n", PortKind::Gpio,
                "line 2: vdd: pin 4 is already vpp (line 1)"},
        // An FTDI chip's pins are D0-D7, each once: data in cannot share data out's.
        BadFile{"FtdiPinPastD7", "vpp = 8\n", PortKind::Ftdi,
                "line 1: vpp: an FTDI chip's bit-bang port has the pins D0-D7: give 0 to 7, not 8"},
        BadFile{"FtdiSharedDataLine", "vpp = 4\nclock = 0\ndata-out = 1\ndata-in = 1\n",
                PortKind::Ftdi, "line 4: data-in: pin 1 is already data-out (line 3)"},
        // A serial port drives TxD, DTR and RTS and reads the other modem lines.
        BadFile{"SerialOutputOnCts", "vpp = 8\n", PortKind::Serial,
                "line 1: vpp: pin 8 (CTS) is an input, which the port can only read: outputs go "
                "on pins 3 (TxD), 4 (DTR) and 7 (RTS)"},
        BadFile{"SerialInputOnDtr", "data-in = 4\n", PortKind::Serial,
                "line 1: data-in: pin 4 (DTR) is an output: data-in goes on pin 8 (CTS), 6 (DSR), "
                "1 (DCD) or 9 (RI)"},
        BadFile{"SerialRxd", "data-in = 2\n", PortKind::Serial,
                "line 1: data-in: pin 2 (RxD) carries characters and cannot be read as a level"},
        BadFile{"SerialGround", "clock = 5\n", PortKind::Serial,
                "line 1: clock: pin 5 is the ground pin"},
        BadFile{"NothingReachesMclr", "vdd = 17\nclock = 3\ndata-out = 2\ndata-in = 2\n",
                PortKind::Gpio,
                "no line reaches MCLR: give vpp = PIN (the programming voltage) or mclr = PIN "
                "(MCLR at logic level, for entry by the low-voltage key)"}),
    [](const auto& info) { return std::string(info.param.name); });

// A board for entry by the low-voltage key: MCLR at logic level, no Vpp, and
// the target's own supply (no vdd line).
TEST(AdapterFile, ALowVoltageBoardNeedsNoProgrammingVoltageNorSupplyLine) {
    const AdapterReading read =
        ReadAdapterFile("mclr = 4\nclock = 3\ndata-out = 2\ndata-in = 2\n", PortKind::Gpio, "lv");
    ASSERT_TRUE(read.adapter) << read.error;
    EXPECT_TRUE(read.adapter->Has(Line::Mclr));
    EXPECT_FALSE(read.adapter->Has(Line::Vpp));
}

TEST(AdapterFile, AGpioAdapterMayReadOnItsDataOutLine) {
    const AdapterReading read = ReadAdapterFile(
        "clock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n", PortKind::Gpio, "pi");
    ASSERT_TRUE(read.adapter) << read.error;
    EXPECT_TRUE(read.adapter->SharesDataLine());
    // The same file for a parallel port: pin 2 is a data pin, not an input.
    EXPECT_EQ(ReadAdapterFile("clock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n",
                              PortKind::Parallel, "pi")
                  .error,
              "line 3: data-in: pin 2 (D0) is a data pin, which the port only drives (Korvex does "
              "not use the port's bidirectional mode): data-in goes on pin 10, 11, 12, 13 or 15");
}

} // namespace
} // namespace korvex
