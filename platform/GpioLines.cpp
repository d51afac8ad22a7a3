// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpioLines.h"

#include <cerrno>
#include <cstring>
#include <utility>

namespace korvex::platform {

GpioLines::GpioLines(std::string chip, Adapter adapter)
    : chip_(std::move(chip)), file_(std::move(adapter)), adapter_(file_) {}

GpioLines::~GpioLines() {
    Release();
}

std::string GpioLines::ChipName() const {
    if (found_.chip) {
        return found_.chip->Name();
    }
    const std::size_t slash = chip_.rfind('/');
    return slash == std::string::npos ? chip_ : chip_.substr(slash + 1);
}

std::string GpioLines::PinPlace(uint16_t pin) const {
    if (found_.chip) {
        return found_.Place(pin);
    }
    return korvex::PinPlace(pin, PortKind::Gpio, ChipName());
}

void GpioLines::Release() {
    if (found_.chip) {
        found_.chip->Release();
    }
    found_ = GpioResolution{};
    lines_.clear();
}

std::optional<std::string> GpioLines::Acquire(uint16_t /*base*/) {
    if (found_.chip && !fault_) {
        return std::nullopt;
    }
    Release();
    fault_.reset();
    GpioResolution resolved = ResolveGpioAdapter(chip_, file_);
    if (!resolved.chip) {
        return resolved.error;
    }
    found_ = std::move(resolved);
    adapter_ = found_.adapter;
    if (auto refusal = Request()) {
        Release();
        adapter_ = file_;
        return refusal;
    }
    return std::nullopt;
}

// The first of the adapter's lines that another holds, named with its holder.
std::string GpioLines::HeldBy() const {
    for (Line role : kAllLines) {
        const auto& pin = adapter_.Pin(role);
        if (!pin) {
            continue;
        }
        const auto info = found_.chip->Info(pin->pin);
        if (info && info->used) {
            return "the " + std::string(LineLabel(role)) + " line, " + PinPlace(pin->pin) +
                   ", is in use by " +
                   (info->consumer.empty() ? std::string("another program or the kernel")
                                           : "\"" + info->consumer + "\"") +
                   ": free it (stop that program, or remove the driver or overlay that claims "
                   "it), or wire the adapter to another line.";
        }
    }
    return {};
}

std::optional<std::string> GpioLines::Request() {
    std::vector<GpioLineSetting> settings;
    for (Line role : kAllLines) {
        const auto& pin = adapter_.Pin(role);
        if (!pin || lines_.count(pin->pin) != 0) {
            continue;
        }
        // Inactive at first: every line off, data out low, as a parallel port starts.
        const bool output = IsOutput(role);
        const bool high = output && pin->inverted;
        settings.push_back({pin->pin, output, high});
        lines_[pin->pin] = Held{output, high};
    }
    if (const int error = found_.chip->Request(settings); error != 0) {
        found_.chip->Release(); // those it had, so that only another's are in use
        if (error == EBUSY) {
            if (std::string held = HeldBy(); !held.empty()) {
                return held;
            }
        }
        return "Cannot request the adapter's lines on " + found_.ChipText() + ": " +
               std::strerror(error) + ".";
    }
    return std::nullopt;
}

void GpioLines::Lose(const char* what, uint16_t offset, int error) {
    if (!fault_) {
        fault_ = "The GPIO chip " + ChipName() + " stopped working (" + what + " line " +
                 std::to_string(offset) + ": " + std::strerror(error) +
                 ").\nThe command was stopped. Check the adapter and the chip, then try again.";
    }
}

void GpioLines::Traced(uint16_t offset, const std::string& what) {
    if (trace_) {
        trace_("gpio " + std::to_string(offset) + " " + what);
    }
}

void GpioLines::Drive(std::span<const LineLevel> levels) {
    if (fault_ || !found_.chip) {
        return;
    }
    std::vector<GpioLineSetting> changed;
    for (const LineLevel& level : levels) {
        const auto& pin = adapter_.Pin(level.line);
        if (!IsOutput(level.line) || !pin) {
            continue;
        }
        Held& held = lines_.at(pin->pin);
        const bool high = level.active != pin->inverted;
        if (held.output && held.high == high) {
            continue;
        }
        if (!held.output) { // a shared data line taken back from the chip
            if (const int error = found_.chip->Direct({pin->pin, true, high}); error != 0) {
                Lose("setting", pin->pin, error);
                return;
            }
            Traced(pin->pin, high ? "1" : "0");
            held = Held{true, high};
            continue;
        }
        changed.push_back({pin->pin, true, high});
    }
    if (changed.empty()) {
        return;
    }
    if (const int error = found_.chip->Set(changed); error != 0) {
        Lose("setting", changed.front().offset, error);
        return;
    }
    for (const GpioLineSetting& line : changed) {
        Traced(line.offset, line.high ? "1" : "0");
        lines_.at(line.offset).high = line.high;
    }
}

void GpioLines::ReleaseData() {
    if (adapter_.Has(Line::DataDirection)) {
        const LineLevel input[] = {{Line::DataDirection, false}};
        Drive(input);
        return;
    }
    if (!adapter_.SharesDataLine()) {
        const LineLevel released[] = {{Line::DataOut, true}};
        Drive(released);
        return;
    }
    if (fault_ || !found_.chip) {
        return;
    }
    const uint16_t offset = adapter_.Pin(Line::DataOut)->pin;
    Held& held = lines_.at(offset);
    if (!held.output) {
        return;
    }
    if (const int error = found_.chip->Direct({offset, false, false}); error != 0) {
        Lose("releasing", offset, error);
        return;
    }
    Traced(offset, "input");
    held = Held{};
}

bool GpioLines::ReadData() {
    if (fault_ || !found_.chip) {
        return false;
    }
    const LinePin& pin = *adapter_.Pin(Line::DataIn);
    const int value = found_.chip->Get(pin.pin);
    if (value < 0) {
        Lose("reading", pin.pin, errno);
        return false;
    }
    Traced(pin.pin, "in " + std::to_string(value));
    return (value != 0) != pin.inverted;
}

} // namespace korvex::platform
