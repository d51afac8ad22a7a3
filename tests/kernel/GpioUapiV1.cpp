// SPDX-License-Identifier: GPL-3.0-or-later
// The first interface of linux/gpio.h, as libgpiod 1.6 uses it: chip info,
// line info and line handle on a chip's descriptor; get values, set values
// and set config on a handle's. Every request is checked against linux/gpio.h:
// type, number, direction and size, and the descriptor it is made on.
#include "GpioMachine.h"
#include "GpioRequestCheck.h"

#include <cerrno>
#include <cstring>
#include <linux/gpio.h>
#include <sys/ioctl.h>

namespace korvex::standin {

namespace {

struct Request {
    const char* name;
    unsigned number;
    unsigned direction;
    unsigned size;
    On on;
};
constexpr Request kRequests[] = {
    {"GPIO_GET_CHIPINFO_IOCTL", 0x01, _IOC_READ, sizeof(gpiochip_info), On::Chip},
    {"GPIO_GET_LINEINFO_IOCTL", 0x02, _IOC_READ | _IOC_WRITE, sizeof(gpioline_info), On::Chip},
    {"GPIO_GET_LINEHANDLE_IOCTL", 0x03, _IOC_READ | _IOC_WRITE, sizeof(gpiohandle_request),
     On::Chip},
    {"GPIOHANDLE_GET_LINE_VALUES_IOCTL", 0x08, _IOC_READ | _IOC_WRITE, sizeof(gpiohandle_data),
     On::Request},
    {"GPIOHANDLE_SET_LINE_VALUES_IOCTL", 0x09, _IOC_READ | _IOC_WRITE, sizeof(gpiohandle_data),
     On::Request},
    {"GPIOHANDLE_SET_CONFIG_IOCTL", 0x0A, _IOC_READ | _IOC_WRITE, sizeof(gpiohandle_config),
     On::Request},
};
// The sizes and codes as linux/gpio.h gives them, measured on x86-64.
static_assert(sizeof(gpiochip_info) == 68 && sizeof(gpioline_info) == 72);
static_assert(sizeof(gpiohandle_request) == 364 && sizeof(gpiohandle_data) == 64);
static_assert(sizeof(gpiohandle_config) == 84);
static_assert(GPIO_GET_CHIPINFO_IOCTL == 0x8044B401 && GPIO_GET_LINEINFO_IOCTL == 0xC048B402);
static_assert(GPIO_GET_LINEHANDLE_IOCTL == 0xC16CB403);
static_assert(GPIOHANDLE_GET_LINE_VALUES_IOCTL == 0xC040B408);
static_assert(GPIOHANDLE_SET_LINE_VALUES_IOCTL == 0xC040B409);
static_assert(GPIOHANDLE_SET_CONFIG_IOCTL == 0xC054B40A);

// The request, or null where it is none of the first interface's.
const Request* Check(unsigned long request, On on) {
    return CheckRequest(kRequests, request, on);
}

bool Is(const Request& r, const char* name) {
    return std::strcmp(r.name, name) == 0;
}

int LineInfo(GpioMachine& m, std::size_t chip, gpioline_info& info) {
    const GpioChipModel& c = m.chips[chip];
    if (info.line_offset >= c.lines.size()) {
        return GpioFail(EINVAL);
    }
    const GpioLineState& line = c.lines[info.line_offset];
    info.flags = 0;
    std::memset(info.consumer, 0, sizeof info.consumer);
    if (m.Used(chip, info.line_offset)) {
        info.flags |=
            GPIOLINE_FLAG_KERNEL | (line.request < 0 || line.output ? GPIOLINE_FLAG_IS_OUT : 0);
        GpioCopyName(info.consumer, m.Consumer(chip, info.line_offset));
    }
    GpioCopyName(info.name, c.lineNames[info.line_offset]);
    return 0;
}

int LineHandle(GpioMachine& m, std::size_t chip, gpiohandle_request& request) {
    const bool input = (request.flags & GPIOHANDLE_REQUEST_INPUT) != 0;
    const bool output = (request.flags & GPIOHANDLE_REQUEST_OUTPUT) != 0;
    if (request.lines == 0 || request.lines > GPIOHANDLES_MAX || input == output) {
        return GpioFail(EINVAL);
    }
    std::vector<unsigned> offsets;
    std::vector<bool> outputs;
    std::vector<uint8_t> values;
    for (unsigned i = 0; i < request.lines; ++i) {
        offsets.push_back(request.lineoffsets[i]);
        outputs.push_back(output);
        values.push_back(request.default_values[i]);
    }
    const int fd =
        m.NewRequest(chip, offsets, outputs, values,
                     std::string(request.consumer_label,
                                 strnlen(request.consumer_label, sizeof request.consumer_label)));
    if (fd < 0) {
        return -1;
    }
    request.fd = fd;
    return 0;
}

int OnRequest(GpioMachine& m, int fd, const Request& r, void* argument) {
    const std::vector<unsigned>& lines = m.requests.at(fd);
    auto& board = m.Board().lines;
    if (Is(r, "GPIOHANDLE_GET_LINE_VALUES_IOCTL")) {
        auto& data = *static_cast<gpiohandle_data*>(argument);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            data.values[i] = m.Level(lines[i]);
        }
        ++m.counts.gets;
        return 0;
    }
    if (Is(r, "GPIOHANDLE_SET_LINE_VALUES_IOCTL")) {
        const auto& data = *static_cast<const gpiohandle_data*>(argument);
        for (unsigned offset : lines) {
            if (!board[offset].output) {
                return GpioFail(EPERM); // values are not set on an input
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            board[lines[i]].value = data.values[i] != 0 ? 1 : 0;
        }
        ++m.counts.sets;
        m.Feed();
        m.CountSet();
        return 0;
    }
    const auto& config = *static_cast<const gpiohandle_config*>(argument);
    const bool input = (config.flags & GPIOHANDLE_REQUEST_INPUT) != 0;
    const bool output = (config.flags & GPIOHANDLE_REQUEST_OUTPUT) != 0;
    if (input == output) {
        return GpioFail(EINVAL);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        GpioLineState& line = board[lines[i]];
        line.output = output;
        line.value = output && config.default_values[i] != 0 ? 1 : 0;
    }
    ++m.counts.configs;
    m.Feed();
    m.CountSet();
    return 0;
}

} // namespace

bool GpioUapiV1(GpioMachine& m, int fd, unsigned long request, void* argument, int& result) {
    const auto chip = m.chipFds.find(fd);
    const bool onChip = chip != m.chipFds.end();
    const Request* r = Check(request, onChip ? On::Chip : On::Request);
    if (r == nullptr) {
        return false;
    }
    if (!onChip) {
        result = OnRequest(m, fd, *r, argument);
    } else if (Is(*r, "GPIO_GET_CHIPINFO_IOCTL")) {
        auto& info = *static_cast<gpiochip_info*>(argument);
        const GpioChipModel& c = m.chips[chip->second];
        GpioCopyName(info.name, c.name);
        GpioCopyName(info.label, c.label);
        info.lines = static_cast<unsigned>(c.lines.size());
        result = 0;
    } else if (Is(*r, "GPIO_GET_LINEINFO_IOCTL")) {
        result = LineInfo(m, chip->second, *static_cast<gpioline_info*>(argument));
    } else {
        result = LineHandle(m, chip->second, *static_cast<gpiohandle_request*>(argument));
    }
    return true;
}

} // namespace korvex::standin
