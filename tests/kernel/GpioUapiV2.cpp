// SPDX-License-Identifier: GPL-3.0-or-later
// The second interface of linux/gpio.h, as libgpiod 2 uses it: chip info (the
// first interface's, which the second keeps), line info and line request on
// a chip's descriptor; set config, get values and set values on a request's.
// Every request is checked against linux/gpio.h: type, number, direction and
// size, the descriptor it is made on, and the padding the kernel wants zero.
// A request's lines are configured as the kernel does it: each line takes the
// flags and output value of the first attribute whose mask has it, and the
// config's flags otherwise; of the flags only input and output are expected.
#include "GpioMachine.h"
#include "GpioRequestCheck.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <linux/gpio.h>
#include <sys/ioctl.h>

namespace korvex::standin {

namespace {

enum class Kind : uint8_t { ChipInfo, LineInfo, LineRequest, SetConfig, GetValues, SetValues };

struct Request {
    Kind kind;
    unsigned number;
    unsigned direction;
    unsigned size;
    On on;
};
constexpr unsigned kReadWrite = _IOC_READ | _IOC_WRITE;
constexpr Request kRequests[] = {
    {Kind::ChipInfo, 0x01, _IOC_READ, sizeof(gpiochip_info), On::Chip},
    {Kind::LineInfo, 0x05, kReadWrite, sizeof(gpio_v2_line_info), On::Chip},
    {Kind::LineRequest, 0x07, kReadWrite, sizeof(gpio_v2_line_request), On::Chip},
    {Kind::SetConfig, 0x0D, kReadWrite, sizeof(gpio_v2_line_config), On::Request},
    {Kind::GetValues, 0x0E, kReadWrite, sizeof(gpio_v2_line_values), On::Request},
    {Kind::SetValues, 0x0F, kReadWrite, sizeof(gpio_v2_line_values), On::Request},
};
// The sizes and codes as linux/gpio.h gives them, measured on x86-64.
static_assert(sizeof(gpio_v2_line_info) == 256 && sizeof(gpio_v2_line_request) == 592);
static_assert(sizeof(gpio_v2_line_config) == 272 && sizeof(gpio_v2_line_values) == 16);
static_assert(GPIO_GET_CHIPINFO_IOCTL == 0x8044B401);
static_assert(GPIO_V2_GET_LINEINFO_IOCTL == 0xC100B405 && GPIO_V2_GET_LINE_IOCTL == 0xC250B407);
static_assert(GPIO_V2_LINE_SET_CONFIG_IOCTL == 0xC110B40D);
static_assert(GPIO_V2_LINE_GET_VALUES_IOCTL == 0xC010B40E);
static_assert(GPIO_V2_LINE_SET_VALUES_IOCTL == 0xC010B40F);

const Request* Check(unsigned long request, On on) {
    return CheckRequest(kRequests, request, on);
}

template <typename T, std::size_t N> bool Zero(const T (&padding)[N]) {
    return std::all_of(padding, padding + N, [](T v) { return v == 0; });
}

struct Configured {
    bool output = false;
    uint8_t value = 0;
};

// Each line's direction and value as the config sets it; EINVAL for a config
// the stand-in does not take.
int Configure(const gpio_v2_line_config& config, std::size_t lines, std::vector<Configured>& out) {
    if (config.num_attrs > GPIO_V2_LINE_NUM_ATTRS_MAX || !Zero(config.padding)) {
        return EINVAL;
    }
    out.assign(lines, {});
    for (std::size_t i = 0; i < lines; ++i) {
        uint64_t flags = config.flags;
        bool flagged = false;
        bool valued = false;
        for (unsigned a = 0; a < config.num_attrs; ++a) {
            const gpio_v2_line_config_attribute& attr = config.attrs[a];
            if ((attr.mask >> i & 1U) == 0) {
                continue;
            }
            if (attr.attr.id == GPIO_V2_LINE_ATTR_ID_FLAGS && !flagged) {
                flags = attr.attr.flags;
                flagged = true;
            } else if (attr.attr.id == GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES && !valued) {
                out[i].value = (attr.attr.values >> i & 1U) != 0 ? 1 : 0;
                valued = true;
            } else if (attr.attr.id != GPIO_V2_LINE_ATTR_ID_FLAGS &&
                       attr.attr.id != GPIO_V2_LINE_ATTR_ID_OUTPUT_VALUES) {
                return EINVAL; // debounce: Korvex never asks for it
            }
        }
        const bool input = (flags & GPIO_V2_LINE_FLAG_INPUT) != 0;
        const bool output = (flags & GPIO_V2_LINE_FLAG_OUTPUT) != 0;
        if (input == output ||
            (flags & ~uint64_t{GPIO_V2_LINE_FLAG_INPUT | GPIO_V2_LINE_FLAG_OUTPUT}) != 0) {
            return EINVAL;
        }
        out[i].output = output;
        if (!output) {
            out[i].value = 0;
        }
    }
    return 0;
}

int LineInfo(GpioMachine& m, std::size_t chip, gpio_v2_line_info& info) {
    const GpioChipModel& c = m.chips[chip];
    if (info.offset >= c.lines.size() || !Zero(info.padding)) {
        return GpioFail(EINVAL);
    }
    const unsigned offset = info.offset;
    std::memset(&info, 0, sizeof info);
    info.offset = offset;
    const GpioLineState& line = c.lines[offset];
    const bool output = line.request >= 0 ? line.output : m.Used(chip, offset);
    info.flags = output ? GPIO_V2_LINE_FLAG_OUTPUT : GPIO_V2_LINE_FLAG_INPUT;
    if (m.Used(chip, offset)) {
        info.flags |= GPIO_V2_LINE_FLAG_USED;
        GpioCopyName(info.consumer, m.Consumer(chip, offset));
    }
    GpioCopyName(info.name, c.lineNames[offset]);
    return 0;
}

int LineRequest(GpioMachine& m, std::size_t chip, gpio_v2_line_request& request) {
    if (request.num_lines == 0 || request.num_lines > GPIO_V2_LINES_MAX || !Zero(request.padding)) {
        return GpioFail(EINVAL);
    }
    std::vector<Configured> lines;
    if (const int error = Configure(request.config, request.num_lines, lines); error != 0) {
        return GpioFail(error);
    }
    std::vector<unsigned> offsets(request.offsets, request.offsets + request.num_lines);
    std::vector<bool> outputs;
    std::vector<uint8_t> values;
    for (const Configured& line : lines) {
        outputs.push_back(line.output);
        values.push_back(line.value);
    }
    const int fd = m.NewRequest(
        chip, offsets, outputs, values,
        std::string(request.consumer, strnlen(request.consumer, sizeof request.consumer)));
    if (fd < 0) {
        return -1;
    }
    request.fd = fd;
    return 0;
}

int OnRequest(GpioMachine& m, int fd, const Request& r, void* argument) {
    const std::vector<unsigned>& lines = m.requests.at(fd);
    auto& board = m.Board().lines;
    if (r.kind == Kind::SetConfig) {
        std::vector<Configured> configured;
        if (const int error = Configure(*static_cast<const gpio_v2_line_config*>(argument),
                                        lines.size(), configured);
            error != 0) {
            return GpioFail(error);
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            board[lines[i]].output = configured[i].output;
            board[lines[i]].value = configured[i].value;
        }
        ++m.counts.configs;
        m.Feed();
        m.CountSet();
        return 0;
    }
    auto& values = *static_cast<gpio_v2_line_values*>(argument);
    const uint64_t all = lines.size() == 64 ? ~uint64_t{0} : (uint64_t{1} << lines.size()) - 1;
    if (values.mask == 0 || (values.mask & ~all) != 0) {
        return GpioFail(EINVAL);
    }
    if (r.kind == Kind::GetValues) {
        values.bits = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if ((values.mask >> i & 1U) != 0 && m.Level(lines[i]) != 0) {
                values.bits |= uint64_t{1} << i;
            }
        }
        ++m.counts.gets;
        return 0;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if ((values.mask >> i & 1U) != 0 && !board[lines[i]].output) {
            return GpioFail(EPERM); // values are not set on an input
        }
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if ((values.mask >> i & 1U) != 0) {
            board[lines[i]].value = (values.bits >> i & 1U) != 0 ? 1 : 0;
        }
    }
    ++m.counts.sets;
    m.Feed();
    m.CountSet();
    return 0;
}

} // namespace

bool GpioUapiV2(GpioMachine& m, int fd, unsigned long request, void* argument, int& result) {
    const auto chip = m.chipFds.find(fd);
    const bool onChip = chip != m.chipFds.end();
    const Request* r = Check(request, onChip ? On::Chip : On::Request);
    if (r == nullptr) {
        return false;
    }
    if (!onChip) {
        result = OnRequest(m, fd, *r, argument);
    } else if (r->kind == Kind::ChipInfo) {
        auto& info = *static_cast<gpiochip_info*>(argument);
        const GpioChipModel& c = m.chips[chip->second];
        GpioCopyName(info.name, c.name);
        GpioCopyName(info.label, c.label);
        info.lines = static_cast<unsigned>(c.lines.size());
        result = 0;
    } else if (r->kind == Kind::LineInfo) {
        result = LineInfo(m, chip->second, *static_cast<gpio_v2_line_info*>(argument));
    } else {
        result = LineRequest(m, chip->second, *static_cast<gpio_v2_line_request*>(argument));
    }
    return true;
}

} // namespace korvex::standin
