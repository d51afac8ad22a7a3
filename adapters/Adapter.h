// SPDX-License-Identifier: GPL-3.0-or-later
// An adapter as the target's lines see it: for each line, the pin of the port
// it is on and whether it is inverted (active while the pin is electrically
// low). On a parallel port a pin is a DB25 pin number (Db25.h); on a Linux GPIO
// chip it is a line offset, or the line's name ("GPIO17"), which becomes its
// offset when the port is acquired (platform/GpioResolution.h), and a GPIO
// adapter may also name the chips it is for by their labels; on an FTDI chip in
// bit-bang mode it is the bit of its D0-D7 port (0-7); on a serial port it is a
// DE-9 pin number (De9.h), electrically high meaning the positive RS-232 level
// (a modem line set, TxD in break).
//
// The lines:
//   run       the target's supply on and MCLR released (Korvex's own adapter)
//   vdd       the target's supply alone, where the adapter switches it
//   vpp       the programming voltage on MCLR
//   mclr      MCLR at logic level: active holds it low (the chip in reset, or
//             entered by the low-voltage key), inactive lets it go high; for an
//             adapter without a programming voltage
//   pgm       RB3/PGM, held low for high-voltage programming
//   clock     RB6/PGC
//   data-out  RB7/PGD as the PC drives it; without a direction line it is open
//             drain: inactive (high) is released, so that the chip can drive it
//   data-dir  where an adapter has one: active while the PC drives the data line
//   data-in   RB7/PGD as the PC reads it; on a GPIO chip it may be data-out's own
//             line, switched to input for reading
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvex {

// In the order the line test drives them (data-in last: it is only read).
enum class Line : uint8_t { Run, Vdd, Vpp, Mclr, Pgm, Clock, DataOut, DataDirection, DataIn };
inline constexpr std::size_t kLineCount = 9;
inline constexpr std::array<Line, kLineCount> kAllLines = {
    Line::Run,   Line::Vdd,     Line::Vpp,           Line::Mclr,  Line::Pgm,
    Line::Clock, Line::DataOut, Line::DataDirection, Line::DataIn};

// The key of the line in an adapter file: "run", "vpp", "data-out", ...
const char* LineKey(Line line);
// Its name in a sentence: "run", "Vpp", "data out", ...
const char* LineLabel(Line line);
inline bool IsOutput(Line line) {
    return line != Line::DataIn;
}

// The pin of a GPIO line given by its name, until the name is resolved.
inline constexpr uint16_t kUnresolvedPin = 0xFFFF;

struct LinePin {
    LinePin() = default;
    LinePin(uint16_t offset, bool isInverted = false, std::string lineName = {})
        : pin(offset), inverted(isInverted), name(std::move(lineName)) {}

    uint16_t pin = 0;
    bool inverted = false;
    std::string name; // a GPIO line's name as the adapter gives it; empty for a number
    bool operator==(const LinePin&) const = default;
    bool Resolved() const { return pin != kUnresolvedPin; }
    // Whether two pins are one line: by offset once both are known, by name before.
    bool SameLine(const LinePin& other) const {
        return Resolved() && other.Resolved() ? pin == other.pin
                                              : !name.empty() && name == other.name;
    }
};

// What a pin number means.
enum class PortKind : uint8_t { Parallel, Gpio, Ftdi, Serial };
// "parallel-port", "GPIO", "FTDI", "serial-port"
const char* PortKindName(PortKind kind);

struct Adapter {
    std::string name;
    std::string title;                  // a line of what it is, for `korvex-cli adapters`
    PortKind kind = PortKind::Parallel; // what its pins are numbers of
    std::array<std::optional<LinePin>, kLineCount> pins{};
    // A GPIO adapter's chips, by label (or name), in the order they are looked
    // for: the first that is there is the one driven. Empty: the port says.
    std::vector<std::string> chips;
    // The target's supply and the programming voltage come from the port's own
    // signal levels (a JDM-class serial board): there is no supply to switch,
    // and MCLR is held low whenever the programming voltage is off.
    bool supplyFromPort = false;

    const std::optional<LinePin>& Pin(Line line) const {
        return pins[static_cast<std::size_t>(line)];
    }
    std::optional<LinePin>& Pin(Line line) { return pins[static_cast<std::size_t>(line)]; }
    bool Has(Line line) const { return Pin(line).has_value(); }
    // A GPIO adapter whose data-in is data-out's own line.
    bool SharesDataLine() const;
    // The pins alone: two adapters of other names wired alike are the same.
    bool SameWiring(const Adapter& other) const { return pins == other.pins; }
    // Whether any line is given by its name and not yet resolved.
    bool HasUnresolvedNames() const;
};

// "5", "~5", "~GPIO17"
std::string PinText(const LinePin& pin);
// "DB25 pin 5", "line 5 of gpiochip0", "D3 of the FT232R A9K2", "DE-9 pin 4 (DTR)"
std::string PinPlace(uint16_t pin, PortKind kind, const std::string& chip = "");
// "run 3, vpp 5, clock 2, data-out 1, data-in 10", in the order of the lines.
std::string WiringText(const Adapter& adapter);

} // namespace korvex
