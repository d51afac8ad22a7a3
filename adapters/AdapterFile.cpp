// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdapterFile.h"

#include "Db25.h"
#include "De9.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace korvex {

namespace {

constexpr std::size_t kLongestName = 40;
constexpr uint16_t kMostGpioOffset = 9999;   // far more lines than any chip has
constexpr std::size_t kLongestLineName = 31; // the kernel's names end at 32 bytes
constexpr std::size_t kMostChips = 8;
constexpr uint16_t kFtdiPins = 8; // D0-D7

// Where each line was given: a line of the file, or 0 for an adapter made otherwise.
using Places = std::array<int, kLineCount>;

std::string At(int place) {
    return place > 0 ? "line " + std::to_string(place) + ": " : "";
}

std::string Trimmed(std::string_view text) {
    std::size_t first = 0;
    std::size_t last = text.size();
    while (first < last && std::isspace(static_cast<unsigned char>(text[first])) != 0) {
        ++first;
    }
    while (last > first && std::isspace(static_cast<unsigned char>(text[last - 1])) != 0) {
        --last;
    }
    return std::string(text.substr(first, last - first));
}

std::optional<Line> LineOfKey(const std::string& key) {
    for (Line line : kAllLines) {
        if (key == LineKey(line)) {
            return line;
        }
    }
    return std::nullopt;
}

std::string KeyList(PortKind kind) {
    std::string keys = kind == PortKind::Gpio ? "name, chip" : "name";
    for (Line line : kAllLines) {
        keys += std::string(line == Line::DataIn ? " and " : ", ") + LineKey(line);
    }
    return keys;
}

bool IsLineName(const std::string& text) {
    return !text.empty() && text.size() <= kLongestLineName &&
           std::isalpha(static_cast<unsigned char>(text[0])) != 0 &&
           text.find_first_not_of(
               "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-") ==
               std::string::npos;
}

// "5", "~5", a GPIO line's name ("GPIO17", "~GPIO17") or "none"; empty `error`
// when the value is one of them.
std::optional<LinePin> PinValue(const std::string& value, PortKind kind, std::string& error) {
    if (value == "none") {
        return std::nullopt;
    }
    const bool inverted = !value.empty() && value[0] == '~';
    const std::string digits = inverted ? value.substr(1) : value;
    if (kind == PortKind::Gpio && IsLineName(digits)) {
        return LinePin{kUnresolvedPin, inverted, digits};
    }
    if (digits.empty() || digits.size() > 5 ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
        if (value.size() > 1 && (value[0] == '-' || value[0] == '!') &&
            value.find_first_not_of("0123456789", 1) == std::string::npos) {
            error =
                "'" + value + "' is not a pin: write ~" + value.substr(1) + " for an inverted pin";
        } else if (IsLineName(digits)) {
            error = "'" + value +
                    "' is a GPIO line's name: a parallel port's pins are DB25 pin numbers";
        } else {
            error = "'" + value + "' is not a pin: give its number" +
                    (kind == PortKind::Gpio ? " or the line's name" : "") +
                    ", with ~ in front for an inverted one, or none";
        }
        return std::nullopt;
    }
    return LinePin{static_cast<uint16_t>(std::stoul(digits)), inverted, ""};
}

// The labels of `chip = LABEL [LABEL...]`, split at spaces and commas.
std::vector<std::string> ChipLabels(const std::string& value) {
    std::vector<std::string> labels;
    std::string label;
    for (char c : value + " ") {
        if (c == ' ' || c == ',' || c == '\t') {
            if (!label.empty()) {
                labels.push_back(label);
            }
            label.clear();
        } else {
            label += c;
        }
    }
    return labels;
}

// Why the port cannot use `pin` for `line`; empty when it can.
std::string FtdiPinError(uint16_t pin) {
    return pin >= kFtdiPins ? "an FTDI chip's bit-bang port has the pins D0-D7: give 0 to 7, not " +
                                  std::to_string(pin)
                            : "";
}

std::string SerialPinError(Line line, uint16_t pin) {
    const de9::Pin* de9 = de9::FindPin(pin);
    if (de9 == nullptr) {
        return pin == 2   ? "pin 2 (RxD) carries characters and cannot be read as a level"
               : pin == 5 ? "pin 5 is the ground pin"
                          : "there is no pin " + std::to_string(pin) + " on a DE-9 connector (1-9)";
    }
    const std::string named = "pin " + std::to_string(pin) + " (" + de9->signal + ")";
    if (IsOutput(line) && !de9->output) {
        return named + " is an input, which the port can only read: outputs go on pins 3 (TxD), "
                       "4 (DTR) and 7 (RTS)";
    }
    if (!IsOutput(line) && de9->output) {
        return named + " is an output: data-in goes on pin 8 (CTS), 6 (DSR), 1 (DCD) or 9 (RI)";
    }
    return {};
}

std::string PinError(Line line, uint16_t pin, PortKind kind) {
    if (pin == kUnresolvedPin) {
        return {}; // a line's name: the chip says whether it has it
    }
    if (kind == PortKind::Gpio) {
        return pin > kMostGpioOffset ? "line offset " + std::to_string(pin) + " is too large" : "";
    }
    if (kind == PortKind::Ftdi) {
        return FtdiPinError(pin);
    }
    if (kind == PortKind::Serial) {
        return SerialPinError(line, pin);
    }
    const db25::Pin* db25 = db25::FindPin(pin);
    if (db25 == nullptr) {
        return pin >= 18 && pin <= 25
                   ? "pin " + std::to_string(pin) + " is a ground pin"
                   : "there is no pin " + std::to_string(pin) + " on a DB25 connector (1-25)";
    }
    const std::string named = "pin " + std::to_string(pin) + " (" + db25->signal + ")";
    if (IsOutput(line) && !db25->output) {
        return named + " is a status pin, which the port can only read: outputs go on pins 1-9, "
                       "14, 16 and 17";
    }
    if (!IsOutput(line) && db25->output) {
        return named + " is " + (db25->offset == db25::kDataOffset ? "a data" : "a control") +
               " pin, which the port only drives (Korvex does not use the port's bidirectional "
               "mode): data-in goes on pin 10, 11, 12, 13 or 15";
    }
    return {};
}

std::string Check(const Adapter& adapter, PortKind kind, const Places& places) {
    // In the order of the file, so that the first mistake is the one named.
    std::array<Line, kLineCount> order = kAllLines;
    std::stable_sort(order.begin(), order.end(), [&places](Line a, Line b) {
        return places[static_cast<std::size_t>(a)] < places[static_cast<std::size_t>(b)];
    });
    for (std::size_t i = 0; i < order.size(); ++i) {
        const Line line = order[i];
        const auto& pin = adapter.Pin(line);
        if (!pin) {
            continue;
        }
        const int place = places[static_cast<std::size_t>(line)];
        if (const std::string error = PinError(line, pin->pin, kind); !error.empty()) {
            return At(place) + LineKey(line) + ": " + error;
        }
        for (std::size_t j = 0; j < i; ++j) {
            const Line earlier = order[j];
            const auto& other = adapter.Pin(earlier);
            if (!other || !other->SameLine(*pin)) {
                continue;
            }
            const bool sharedData =
                kind == PortKind::Gpio && ((line == Line::DataIn && earlier == Line::DataOut) ||
                                           (line == Line::DataOut && earlier == Line::DataIn));
            const int otherPlace = places[static_cast<std::size_t>(earlier)];
            const std::string where =
                otherPlace > 0 ? " (line " + std::to_string(otherPlace) + ")" : "";
            const std::string named = pin->name.empty() ? std::to_string(pin->pin) : pin->name;
            if (!sharedData) {
                return At(place) + LineKey(line) + ": pin " + named + " is already " +
                       LineKey(earlier) + where;
            }
            if (other->inverted != pin->inverted) {
                return At(place) + LineKey(line) + " shares " + LineKey(earlier) + "'s line " +
                       named + where + " and must be marked as it is";
            }
        }
    }
    for (Line needed : {Line::Clock, Line::DataOut, Line::DataIn}) {
        if (!adapter.Has(needed)) {
            return std::string("no ") + LineKey(needed) + " line: give it as " + LineKey(needed) +
                   " = PIN";
        }
    }
    if (!adapter.Has(Line::Vpp) && !adapter.Has(Line::Mclr)) {
        return "no line reaches MCLR: give vpp = PIN (the programming voltage) or mclr = PIN "
               "(MCLR at logic level, for entry by the low-voltage key)";
    }
    // An adapter that drives MCLR at logic level may leave the supply to the
    // target itself, and a serial board may take it from the port's levels.
    if (!adapter.Has(Line::Run) && !adapter.Has(Line::Vdd) && !adapter.Has(Line::Mclr) &&
        !adapter.supplyFromPort && kind != PortKind::Serial) {
        return "no line switches the target's supply: give run = PIN (supply and MCLR) or "
               "vdd = PIN";
    }
    return {};
}

bool NameError(const std::string& name, std::string& error) {
    if (name.empty() || name.size() > kLongestName ||
        name.find_first_not_of(
            "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-") !=
            std::string::npos) {
        error = "'" + name + "' is not a name: letters, digits, '.', '_' and '-', at most " +
                std::to_string(kLongestName);
        return true;
    }
    return false;
}

} // namespace

AdapterReading ReadAdapterFile(std::string_view text, PortKind kind, const std::string& name) {
    AdapterReading reading;
    Adapter adapter;
    adapter.name = name;
    adapter.kind = kind;
    Places places{};
    int namePlace = 0;
    int chipPlace = 0;
    int number = 0;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        ++number;
        std::string_view raw = text.substr(start, end - start);
        start = end + 1;
        if (const std::size_t hash = raw.find('#'); hash != std::string_view::npos) {
            raw = raw.substr(0, hash);
        }
        const std::string line = Trimmed(raw);
        if (line.empty()) {
            continue;
        }
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            reading.error = At(number) + "'" + line + "' is not KEY = VALUE";
            return reading;
        }
        const std::string key = Trimmed(std::string_view(line).substr(0, equals));
        const std::string value = Trimmed(std::string_view(line).substr(equals + 1));
        if (value.empty()) {
            reading.error = At(number) + key + " has no value";
            return reading;
        }
        if (key == "name") {
            if (namePlace > 0) {
                reading.error = At(number) + "name is given twice (first on line " +
                                std::to_string(namePlace) + ")";
                return reading;
            }
            std::string error;
            if (NameError(value, error)) {
                reading.error = At(number) + "name: " + error;
                return reading;
            }
            adapter.name = value;
            namePlace = number;
            continue;
        }
        if (key == "chip") {
            if (chipPlace > 0) {
                reading.error = At(number) + "chip is given twice (first on line " +
                                std::to_string(chipPlace) + ")";
                return reading;
            }
            if (kind != PortKind::Gpio) {
                reading.error =
                    At(number) + "chip: only an adapter on a GPIO chip's lines names its chip";
                return reading;
            }
            adapter.chips = ChipLabels(value);
            for (const std::string& label : adapter.chips) {
                if (label.size() > kLongestLineName) {
                    reading.error = At(number) + "chip: '" + label.substr(0, 64) +
                                    "' is longer than a chip's label can be (31)";
                    return reading;
                }
            }
            if (adapter.chips.empty() || adapter.chips.size() > kMostChips) {
                reading.error = At(number) + "chip: give one to eight labels, such as "
                                             "pinctrl-bcm2711, or names such as gpiochip0";
                return reading;
            }
            chipPlace = number;
            continue;
        }
        const auto which = LineOfKey(key);
        if (!which) {
            reading.error =
                At(number) + "unknown key '" + key + "' (the keys are " + KeyList(kind) + ")";
            return reading;
        }
        int& place = places[static_cast<std::size_t>(*which)];
        if (place > 0) {
            reading.error =
                At(number) + key + " is given twice (first on line " + std::to_string(place) + ")";
            return reading;
        }
        place = number;
        std::string error;
        adapter.Pin(*which) = PinValue(value, kind, error);
        if (!error.empty()) {
            reading.error = At(number) + key + ": " + error;
            return reading;
        }
    }
    if (std::string error = Check(adapter, kind, places); !error.empty()) {
        reading.error = std::move(error);
        return reading;
    }
    reading.adapter = std::move(adapter);
    return reading;
}

std::string AdapterError(const Adapter& adapter, PortKind kind) {
    return Check(adapter, kind, Places{});
}

std::string AdapterFileText(const Adapter& adapter) {
    std::string text = "name = " + adapter.name + "\n";
    if (!adapter.chips.empty()) {
        text += "chip =";
        for (const std::string& label : adapter.chips) {
            text += " " + label;
        }
        text += "\n";
    }
    for (Line line : kAllLines) {
        const auto& pin = adapter.Pin(line);
        text += std::string(LineKey(line)) + " = " + (pin ? PinText(*pin) : "none") + "\n";
    }
    return text;
}

} // namespace korvex
