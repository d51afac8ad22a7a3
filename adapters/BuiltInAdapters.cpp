// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in adapters, as DB25 pins; "~" marks an inverted pin (active while
// it is electrically low). None drives PGM or has a direction line: data out
// goes through an open-collector buffer (or the inverted strobe, on Korvex's
// own) to RB7, which the PC reads back on the input pin.
//
//   name           vpp  vdd  run  clock  data-out  data-in
//   korvex         the pins Wiring.h names
//   tait           ~5   ~4    -     3      2         10
//   tait-7406       5    4    -    ~3     ~2        ~10
//   p16pro40        5    4    -    ~3     ~2        ~10
//   p16pro40-7407  ~5   ~4    -     3      2         10
//   propic2        ~5   ~4    -     3      2         10
//   epic           ~5   ~4    -     3      2         10
//
// Sources:
//   korvex         Korvex's own wiring (Wiring.h); no outside source.
//   tait           two: piklab's table of direct programmers
//                  (src/progs/direct/base/direct_prog_config.cpp, "Tait classic")
//                  and WinPic's (WxPic's PIC_HW.cpp, "Tait, 7407(driver) + PNP
//                  transistor"), which agree.
//   tait-7406      two: piklab ("Tait 7405/7406") and WinPic ("Tait,
//                  7406(inverter)+PNP transistor"), which agree.
//   p16pro40       one: piklab ("P16PRO40 classic"); the other tables found are
//                  copies of piklab's. OZ1BXM's description of the board (a
//                  74LS07 and transistors) fits the 7407 row better, so a user
//                  should check theirs with `korvex-cli lines`.
//   p16pro40-7407  one: piklab ("P16PRO40 7407").
//   propic2        one: piklab ("Propic2 Vpp-1").
//   epic           one: piklab ("EPIC+", which notes that pin 2 of the 7407 must
//                  be disconnected).
// No second independent table was found for the last four.
//
// The GPIO adapters are the files of data/adapters/, read as a user's file is
// (AdapterFile.h): the file's first comment after the licence line is its title.
//
// Serial-port boards, as DE-9 pins (De9.h): TxD's break raises Vpp, RTS is the
// clock, DTR the data out and CTS reads the data line back.
//
//   name    vpp  clock  data-out  data-in
//   jdm      3     7       4         8     supply from the port's levels
//   k8048   ~3    ~7      ~4        ~8     the board's own supply
//
//   jdm    piklab's table ("JDM classic") for the pins; the Instructables "JDM
//          Programmer Review" for what the board is: the PIC takes its supply
//          from TxD and RTS and its programming voltage from TxD, which needs
//          a port with RS-232's +/-12 V levels (a laptop's or a USB cable's
//          smaller swing may not reach 13 V), 2 mA at most for the target, and
//          MCLR pulled low whenever Vpp is off. So the target cannot run from it.
//   k8048  two: piklab ("Velleman K8048", every line inverted) and the kewl.org
//          wiki's K8048 page (TxD to MCLR/VPP, DTR to PGD, RTS to PGC, CTS from
//          PGD, data out held high while reading), which agree on the pins;
//          the polarity is piklab's alone. The board has its own supply.
//
// FTDI boards, as bits of the D0-D7 bit-bang port:
//
//   name    vdd  vpp  clock  data-out  data-in
//   ft232r   ~2   ~4    0       1         3
//
//   ft232r  Korvex's own wiring for an FT232R breakout (the same bits serve an
//           FT232H's ADBUS and an FT2232's channel): D0 (TXD) the clock, D1
//           (RXD) data out through a 1 kOhm resistor to PGD, D3 (CTS#) read
//           straight from PGD, D2 (RTS#) and D4 (DTR#) switching the supply and
//           13 V through PNP transistors. The chip's pins rest high in its UART
//           mode, before Korvex sets bit-bang mode and after it lets go, so the
//           supply and Vpp are switched active low: off while the chip rests.
//           No outside source.
#include "BuiltInAdapters.h"

#include "AdapterFile.h"
#include "BuiltInAdapterFiles.h"
#include "Wiring.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace korvex {

namespace {

using Pins = std::vector<std::pair<Line, LinePin>>;

BuiltInAdapter Row(const char* name, const char* title, const char* sources, const Pins& pins) {
    BuiltInAdapter row;
    row.adapter.name = name;
    row.adapter.title = title;
    row.sources = sources;
    for (const auto& [line, pin] : pins) {
        row.adapter.Pin(line) = pin;
    }
    return row;
}

LinePin On(uint16_t pin) {
    return {pin, false};
}
LinePin Inverted(uint16_t pin) {
    return {pin, true};
}

// The two patterns of the Tait family: non-inverting 7407 buffers with PNP
// transistors switching Vpp and Vdd (active low), and 7405/7406 inverters in
// front of the same transistors (which turns Vpp and Vdd active high again).
const Pins kBuffered = {{Line::Vpp, Inverted(5)},
                        {Line::Vdd, Inverted(4)},
                        {Line::Clock, On(3)},
                        {Line::DataOut, On(2)},
                        {Line::DataIn, On(10)}};
const Pins kInverting = {{Line::Vpp, On(5)},
                         {Line::Vdd, On(4)},
                         {Line::Clock, Inverted(3)},
                         {Line::DataOut, Inverted(2)},
                         {Line::DataIn, Inverted(10)}};

// The title of a built-in adapter file: its first comment after the licence line.
std::string FileTitle(std::string_view text) {
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("# ", 0) == 0 && line.find("SPDX-License-Identifier") == std::string::npos) {
            return std::string(line.substr(2));
        }
    }
    return {};
}

std::vector<BuiltInAdapter> FileRows() {
    std::vector<BuiltInAdapter> rows;
    for (const BuiltInAdapterFile& file : BuiltInAdapterFiles()) {
        AdapterReading reading = ReadAdapterFile(file.text, PortKind::Gpio, file.name);
        if (!reading.adapter) { // a fault of the build: the file's test names it
            std::fprintf(stderr, "korvex: data/adapters/%s.conf: %s\n", file.name,
                         reading.error.c_str());
            std::abort();
        }
        BuiltInAdapter row;
        row.adapter = std::move(*reading.adapter);
        row.adapter.title = FileTitle(file.text);
        row.sources = "Korvex's own wiring for the 40-pin header";
        rows.push_back(std::move(row));
    }
    return rows;
}

BuiltInAdapter OfKind(BuiltInAdapter row, PortKind kind, bool supplyFromPort = false) {
    row.adapter.kind = kind;
    row.adapter.supplyFromPort = supplyFromPort;
    return row;
}

const std::vector<BuiltInAdapter>& Table() {
    static const std::vector<BuiltInAdapter> table = [] {
        std::vector<BuiltInAdapter> rows = {
            Row("korvex",
                "Korvex's own adapter: the run line switches the supply and releases MCLR",
                "Korvex's own wiring",
                {{Line::Run, On(wiring::kRunPin)},
                 {Line::Vpp, On(wiring::kProgrammingPin)},
                 {Line::Clock, On(wiring::kClockPin)},
                 {Line::DataOut, On(wiring::kDataOutPin)},
                 {Line::DataIn, On(wiring::kDataInPin)}}),
            Row("tait", "Tait classic: 7407 buffers, PNP transistors switching Vpp and Vdd",
                "piklab (Tait classic) and WinPic (Tait, 7407 + PNP transistor), which agree",
                kBuffered),
            Row("tait-7406", "Tait with 7405/7406 inverting buffers and PNP transistors",
                "piklab (Tait 7405/7406) and WinPic (Tait, 7406 + PNP transistor), which agree",
                kInverting),
            Row("p16pro40", "P16PRO40, classic (inverting buffers)",
                "piklab (P16PRO40 classic) only", kInverting),
            Row("p16pro40-7407", "P16PRO40 with a 7407", "piklab (P16PRO40 7407) only", kBuffered),
            Row("propic2", "Propic2, Vpp on pin 5 (Vpp-1)", "piklab (Propic2 Vpp-1) only",
                kBuffered),
            Row("epic", "EPIC+ (pin 2 of its 7407 disconnected)", "piklab (EPIC+) only", kBuffered),
            OfKind(Row("jdm",
                       "JDM-class serial board: supply and Vpp from the port's +/-12 V levels; "
                       "the target cannot run on it",
                       "piklab (JDM classic) for the pins; the Instructables JDM Programmer Review",
                       {{Line::Vpp, On(3)},
                        {Line::Clock, On(7)},
                        {Line::DataOut, On(4)},
                        {Line::DataIn, On(8)}}),
                   PortKind::Serial, true),
            OfKind(Row("k8048", "Velleman K8048-class serial board with its own supply",
                       "piklab (Velleman K8048) and the kewl.org wiki's K8048 page, which agree",
                       {{Line::Vpp, Inverted(3)},
                        {Line::Clock, Inverted(7)},
                        {Line::DataOut, Inverted(4)},
                        {Line::DataIn, Inverted(8)}}),
                   PortKind::Serial),
            OfKind(Row("ft232r",
                       "FT232R (or FT232H, FT2232 channel) in bit-bang mode: supply and Vpp "
                       "through PNP transistors",
                       "Korvex's own wiring",
                       {{Line::Vdd, Inverted(2)},
                        {Line::Vpp, Inverted(4)},
                        {Line::Clock, On(0)},
                        {Line::DataOut, On(1)},
                        {Line::DataIn, On(3)}}),
                   PortKind::Ftdi),
        };
        for (BuiltInAdapter& row : FileRows()) {
            rows.push_back(std::move(row));
        }
        return rows;
    }();
    return table;
}

} // namespace

std::span<const BuiltInAdapter> BuiltInAdapters() {
    return Table();
}

const BuiltInAdapter* FindBuiltInAdapter(std::string_view name) {
    for (const BuiltInAdapter& row : Table()) {
        if (row.adapter.name == name) {
            return &row;
        }
    }
    return nullptr;
}

const Adapter& KorvexAdapter() {
    return Table().front().adapter;
}

std::string BuiltInAdapterNames(PortKind kind) {
    std::vector<std::string> named;
    for (const BuiltInAdapter& row : Table()) {
        if (row.adapter.kind == kind) {
            named.push_back(row.adapter.name);
        }
    }
    std::string names;
    for (std::size_t i = 0; i < named.size(); ++i) {
        names += (i == 0 ? "" : i + 1 == named.size() ? " and " : ", ") + named[i];
    }
    return names;
}

} // namespace korvex
