// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialLines.h"

#include "De9.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>
#include <utility>

namespace korvex::platform {

namespace {

// The modem-line bit of an input or output pin; 0 for TxD, set by a break.
int ModemBit(uint16_t pin) {
    switch (pin) {
    case de9::kDtr:
        return TIOCM_DTR;
    case de9::kRts:
        return TIOCM_RTS;
    case de9::kCts:
        return TIOCM_CTS;
    case de9::kDsr:
        return TIOCM_DSR;
    case de9::kDcd:
        return TIOCM_CAR;
    case de9::kRi:
        return TIOCM_RNG;
    default:
        return 0;
    }
}

std::string OpenRefusal(const std::string& device, int error) {
    switch (error) {
    case ENOENT:
        return "There is no serial port " + device +
               ": ls /dev/ttyS* /dev/ttyUSB* /dev/ttyACM* lists the ports there are.";
    case EACCES:
    case EPERM:
        return "No permission to open " + device +
               ".\nAdd yourself to the dialout group, which owns the serial ports (sudo usermod "
               "-aG dialout $USER; ls -l " +
               device + " shows the group), then log in again.";
    case EBUSY:
        return device + " is in use by another program (a terminal, ModemManager, a getty?): "
                        "close it, then try again.";
    case ENODEV:
    case ENXIO:
        return "The serial port " + device + " is gone (unplugged?).";
    default:
        return "Cannot open the serial port " + device + ": " + std::strerror(error) + ".";
    }
}

} // namespace

SerialLines::SerialLines(std::string device, Adapter adapter)
    : device_(std::move(device)), adapter_(std::move(adapter)) {
    adapter_.kind = PortKind::Serial; // its pins are DE-9 pins
}

SerialLines::~SerialLines() {
    Close();
}

void SerialLines::Close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

std::string SerialLines::PinPlace(uint16_t pin) const {
    return korvex::PinPlace(pin, PortKind::Serial, device_);
}

bool SerialLines::OverUsb() const {
    char real[PATH_MAX];
    const std::string path = ::realpath(device_.c_str(), real) != nullptr ? real : device_;
    return path.find("/ttyUSB") != std::string::npos || path.find("/ttyACM") != std::string::npos;
}

std::optional<std::string> SerialLines::Acquire(uint16_t /*base*/) {
    if (fd_ >= 0 && !fault_) {
        return std::nullopt;
    }
    Close();
    fault_.reset();
    fd_ = ::open(device_.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) {
        return OpenRefusal(device_, errno);
    }
    int modem = 0;
    if (::ioctl(fd_, TIOCEXCL) != 0 || ::ioctl(fd_, TIOCMGET, &modem) != 0) {
        const int error = errno;
        Close();
        return error == ENOTTY || error == EINVAL
                   ? device_ + " is not a serial port with modem lines."
                   : OpenRefusal(device_, error);
    }
    // Every line inactive, data out low, as the other ports start; each set
    // whatever it was, since the port's lines are not known yet.
    bool idle[10] = {};
    for (Line line : kAllLines) {
        if (const auto& pin = adapter_.Pin(line); pin && IsOutput(line)) {
            idle[pin->pin] = pin->inverted;
            high_[pin->pin] = !pin->inverted;
        }
    }
    SetPins(idle);
    return fault_;
}

void SerialLines::Lose(const char* what, int error) {
    if (!fault_) {
        fault_ = "The serial port " + device_ + " stopped working (" + what + ": " +
                 std::strerror(error) +
                 ").\nThe command was stopped. Check the cable and the port, then try again.";
    }
}

void SerialLines::SetPins(const bool (&high)[10]) {
    for (uint16_t pin = 1; pin < 10; ++pin) {
        const de9::Pin* named = de9::FindPin(pin);
        if (named == nullptr || !named->output || high[pin] == high_[pin] || fault_ || fd_ < 0) {
            continue;
        }
        const int bit = ModemBit(pin);
        const int result = bit == 0 ? ::ioctl(fd_, high[pin] ? TIOCSBRK : TIOCCBRK)
                                    : ::ioctl(fd_, high[pin] ? TIOCMBIS : TIOCMBIC, &bit);
        if (result != 0) {
            Lose("setting a line", errno);
            return;
        }
        high_[pin] = high[pin];
        if (trace_) {
            trace_(std::string("serial ") + named->signal + " " + (high[pin] ? "1" : "0"));
        }
    }
}

void SerialLines::Drive(std::span<const LineLevel> levels) {
    bool high[10];
    std::copy(std::begin(high_), std::end(high_), high);
    for (const LineLevel& level : levels) {
        if (const auto& pin = adapter_.Pin(level.line); pin && IsOutput(level.line)) {
            high[pin->pin] = level.active != pin->inverted;
        }
    }
    SetPins(high);
}

void SerialLines::ReleaseData() {
    const LineLevel released[] = {adapter_.Has(Line::DataDirection)
                                      ? LineLevel{Line::DataDirection, false}
                                      : LineLevel{Line::DataOut, true}};
    Drive(released);
}

bool SerialLines::PinHigh(uint16_t pin) {
    int modem = 0;
    if (fault_ || fd_ < 0) {
        return false;
    }
    if (::ioctl(fd_, TIOCMGET, &modem) != 0) {
        Lose("reading the lines", errno);
        return false;
    }
    const bool high = (modem & ModemBit(pin)) != 0;
    if (trace_) {
        trace_(std::string("serial ") + de9::FindPin(pin)->signal + " in " + (high ? "1" : "0"));
    }
    return high;
}

bool SerialLines::ReadData() {
    const LinePin& in = *adapter_.Pin(Line::DataIn);
    return PinHigh(in.pin) != in.inverted;
}

std::vector<LinePin> SerialLines::PinsDataFollows() {
    const LinePin in = *adapter_.Pin(Line::DataIn);
    const uint16_t own = adapter_.Pin(Line::DataOut)->pin;
    std::vector<LinePin> follows;
    for (const uint16_t pin : {de9::kTxd, de9::kDtr, de9::kRts}) {
        if (pin == own) {
            continue;
        }
        bool high[10];
        std::copy(std::begin(high_), std::end(high_), high);
        const bool kept = high[pin];
        bool read[2] = {};
        for (const bool level : {false, true}) {
            high[pin] = level;
            SetPins(high);
            read[level ? 1 : 0] = PinHigh(in.pin);
        }
        high[pin] = kept;
        SetPins(high);
        if (read[0] != read[1]) {
            follows.push_back({pin, read[1] == false});
        }
    }
    return follows;
}

} // namespace korvex::platform
