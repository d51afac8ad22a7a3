// SPDX-License-Identifier: GPL-3.0-or-later
#include "GpioLines.h"

#include <cerrno>
#include <cstring>
#include <gpiod.h>
#include <utility>

namespace korvex::platform {

namespace {

constexpr const char* kConsumer = "korvex";

std::string DevicePath(const std::string& chip) {
    return chip.rfind('/', 0) == 0 ? chip : "/dev/" + chip;
}

std::string BaseName(const std::string& chip) {
    const std::size_t slash = chip.rfind('/');
    return slash == std::string::npos ? chip : chip.substr(slash + 1);
}

std::string OpenRefusal(const std::string& chip, int error) {
    const std::string path = DevicePath(chip);
    switch (error) {
    case ENOENT:
        return "There is no GPIO chip " + path + ": ls /dev/gpiochip* lists the chips there are.";
    case EACCES:
    case EPERM:
        return "No permission to open " + path +
               ".\nAdd yourself to the group that owns it (often gpio: sudo usermod -aG gpio "
               "$USER; ls -l " +
               path +
               " shows the group), then log in again. Where no group owns it, a udev rule can "
               "give one: SUBSYSTEM==\"gpio\", GROUP=\"gpio\", MODE=\"0660\".";
    case ENOTTY:
        return path + " is not a GPIO chip, or the kernel lacks the GPIO character device's first "
                      "interface (CONFIG_GPIO_CDEV_V1), which libgpiod 1.6 uses.";
    case ENODEV:
        return "The GPIO chip " + path + " is gone (unplugged?).";
    default:
        return "Cannot open the GPIO chip " + path + ": " + std::strerror(error) + ".";
    }
}

} // namespace

GpioLines::GpioLines(std::string chip, Adapter adapter)
    : chip_(std::move(chip)), name_(BaseName(chip_)), adapter_(std::move(adapter)) {}

GpioLines::~GpioLines() {
    Release();
}

std::string GpioLines::PinPlace(uint16_t pin) const {
    return korvex::PinPlace(pin, PortKind::Gpio, name_);
}

void GpioLines::Release() {
    if (handle_ != nullptr) {
        gpiod_chip_close(handle_); // releases every line still requested
        handle_ = nullptr;
    }
    lines_.clear();
}

std::optional<std::string> GpioLines::Acquire(uint16_t /*base*/) {
    if (handle_ != nullptr && !fault_) {
        return std::nullopt;
    }
    Release();
    fault_.reset();
    handle_ = chip_.rfind('/', 0) == 0 ? gpiod_chip_open(chip_.c_str())
                                       : gpiod_chip_open_by_name(chip_.c_str());
    if (handle_ == nullptr) {
        return OpenRefusal(chip_, errno);
    }
    if (auto refusal = Request()) {
        Release();
        return refusal;
    }
    return std::nullopt;
}

std::optional<std::string> GpioLines::Request() {
    const unsigned count = gpiod_chip_num_lines(handle_);
    for (Line role : kAllLines) {
        const auto& pin = adapter_.Pin(role);
        if (!pin || lines_.count(pin->pin) != 0) {
            continue;
        }
        const std::string place = PinPlace(pin->pin) + " (" + LineLabel(role) + ")";
        if (pin->pin >= count) {
            return place + " does not exist: " + name_ + " has " + std::to_string(count) +
                   " lines, 0 to " + std::to_string(count - 1) + ".";
        }
        gpiod_line* line = gpiod_chip_get_line(handle_, pin->pin);
        if (line == nullptr) {
            return "Cannot read " + place + ": " + std::strerror(errno) + ".";
        }
        // Inactive at first: every line off, data out low, as a parallel port starts.
        const bool output = IsOutput(role);
        const int value = pin->inverted ? 1 : 0;
        const int requested = output ? gpiod_line_request_output(line, kConsumer, value)
                                     : gpiod_line_request_input(line, kConsumer);
        if (requested != 0) {
            const int error = errno;
            if (error == EBUSY) {
                gpiod_line_update(line);
                const char* consumer = gpiod_line_consumer(line);
                return place + " is in use by " +
                       (consumer != nullptr && consumer[0] != '\0'
                            ? "\"" + std::string(consumer) + "\""
                            : std::string("another program or the kernel")) +
                       ": free it (stop that program, or remove the driver or overlay that claims "
                       "it), or wire the adapter to another line.";
            }
            return "Cannot request " + place + ": " + std::strerror(error) + ".";
        }
        lines_[pin->pin] = Held{line, output, output ? value : 0};
    }
    return std::nullopt;
}

GpioLines::Held* GpioLines::HeldFor(Line line) {
    const auto& pin = adapter_.Pin(line);
    if (!pin || fault_) {
        return nullptr;
    }
    const auto found = lines_.find(pin->pin);
    return found != lines_.end() ? &found->second : nullptr;
}

void GpioLines::Lose(const char* what, uint16_t offset, int error) {
    if (!fault_) {
        fault_ = "The GPIO chip " + name_ + " stopped working (" + what + " line " +
                 std::to_string(offset) + ": " + std::strerror(error) +
                 ").\nThe command was stopped. Check the adapter and the chip, then try again.";
    }
}

void GpioLines::Set(Held& held, uint16_t offset, int value) {
    if (held.output && held.value == value) {
        return;
    }
    const int result = held.output ? gpiod_line_set_value(held.line, value)
                                   : gpiod_line_set_direction_output(held.line, value);
    if (result != 0) {
        Lose("setting", offset, errno);
        return;
    }
    if (trace_) {
        trace_("gpio " + std::to_string(offset) + " " + std::to_string(value));
    }
    held.output = true;
    held.value = value;
}

void GpioLines::Drive(std::span<const LineLevel> levels) {
    for (const LineLevel& level : levels) {
        if (!IsOutput(level.line)) {
            continue;
        }
        if (Held* held = HeldFor(level.line)) {
            const LinePin& pin = *adapter_.Pin(level.line);
            Set(*held, pin.pin, level.active != pin.inverted ? 1 : 0);
        }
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
    Held* held = HeldFor(Line::DataOut);
    if (held == nullptr || !held->output) {
        return;
    }
    const uint16_t offset = adapter_.Pin(Line::DataOut)->pin;
    if (gpiod_line_set_direction_input(held->line) != 0) {
        Lose("releasing", offset, errno);
        return;
    }
    if (trace_) {
        trace_("gpio " + std::to_string(offset) + " input");
    }
    held->output = false;
}

bool GpioLines::ReadData() {
    Held* held = HeldFor(Line::DataIn);
    if (held == nullptr) {
        return false;
    }
    const LinePin& pin = *adapter_.Pin(Line::DataIn);
    const int value = gpiod_line_get_value(held->line);
    if (value < 0) {
        Lose("reading", pin.pin, errno);
        return false;
    }
    if (trace_) {
        trace_("gpio " + std::to_string(pin.pin) + " in " + std::to_string(value));
    }
    return (value != 0) != pin.inverted;
}

} // namespace korvex::platform
