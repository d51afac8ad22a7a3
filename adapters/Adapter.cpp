// SPDX-License-Identifier: GPL-3.0-or-later
#include "Adapter.h"

#include "De9.h"

namespace korvex {

namespace {

struct LineNames {
    const char* key;
    const char* label;
};

constexpr std::array<LineNames, kLineCount> kNames = {{
    {"run", "run"},
    {"vdd", "Vdd"},
    {"vpp", "Vpp"},
    {"mclr", "MCLR"},
    {"pgm", "PGM"},
    {"clock", "clock"},
    {"data-out", "data out"},
    {"data-dir", "data direction"},
    {"data-in", "data in"},
}};

} // namespace

const char* LineKey(Line line) {
    return kNames[static_cast<std::size_t>(line)].key;
}

const char* LineLabel(Line line) {
    return kNames[static_cast<std::size_t>(line)].label;
}

bool Adapter::SharesDataLine() const {
    return Has(Line::DataOut) && Has(Line::DataIn) &&
           Pin(Line::DataOut)->SameLine(*Pin(Line::DataIn));
}

bool Adapter::HasUnresolvedNames() const {
    for (const auto& pin : pins) {
        if (pin && !pin->Resolved()) {
            return true;
        }
    }
    return false;
}

std::string PinText(const LinePin& pin) {
    return (pin.inverted ? "~" : "") + (pin.name.empty() ? std::to_string(pin.pin) : pin.name);
}

const char* PortKindName(PortKind kind) {
    switch (kind) {
    case PortKind::Parallel:
        return "parallel-port";
    case PortKind::Gpio:
        return "GPIO";
    case PortKind::Ftdi:
        return "FTDI";
    case PortKind::Serial:
        break;
    }
    return "serial-port";
}

std::string PinPlace(uint16_t pin, PortKind kind, const std::string& chip) {
    const std::string of = chip.empty() ? "" : " of " + chip;
    if (kind == PortKind::Parallel) {
        return "DB25 pin " + std::to_string(pin);
    }
    if (kind == PortKind::Ftdi) {
        return "D" + std::to_string(pin) + of;
    }
    if (kind == PortKind::Serial) {
        const de9::Pin* named = de9::FindPin(pin);
        return "DE-9 pin " + std::to_string(pin) +
               (named != nullptr ? std::string(" (") + named->signal + ")" : "") + of;
    }
    return "line " + std::to_string(pin) + of;
}

std::string WiringText(const Adapter& adapter) {
    std::string text;
    for (Line line : kAllLines) {
        if (const auto& pin = adapter.Pin(line)) {
            text += (text.empty() ? "" : ", ") + std::string(LineKey(line)) + " " + PinText(*pin);
        }
    }
    return text;
}

} // namespace korvex
