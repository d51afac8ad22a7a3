// SPDX-License-Identifier: GPL-3.0-or-later
// /dev/gpiochip0 as the kernel's GPIO character device answers libgpiod 1.6:
// the chip is opened, checked with lstat, stat and its sysfs "dev" file
// (/sys/bus/gpio/devices/gpiochip0/dev, "254:0\n"), then asked for its info,
// each line's info, a request of lines (a descriptor of its own), their
// values, new values and new directions. Every ioctl is checked against
// linux/gpio.h: its type, number, direction and argument size must be those
// of the first interface's chip info, line info, line handle, get and set
// values or set config requests, each on the right descriptor; anything else
// (events, watches, the second interface) ends the program with status 97.
//
// The chip has 54 lines. A board on them is wired as the adapter file
// KORVEX_STANDIN_GPIO_ADAPTER says (line offsets), by default clock 3,
// data-out and data-in 2 (one line), vpp 4 and vdd ~17, with a simulated chip
// behind it whose memories live in DIR/gpiochip0.hex. What the chip sees
// (supply, Vpp, clock, data as 0s and 1s) is written, a line at each change,
// to DIR/gpiochip0.lines when the chip is closed, with "release" where the
// program gave its lines back.
//
// Faults (KORVEX_STANDIN_FAULT): absent (no chip), eacces (open refused),
// held:N (line N is held by "spi0 CS0"), sigint:N (SIGINT after N more set
// requests, as a user's Ctrl+C).
#include "GpioStandIn.h"

#include "AdapterFile.h"
#include "SimulatedChip.h"
#include "StandInChipFile.h"
#include "StandInReject.h"

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <linux/gpio.h>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <unistd.h>
#include <vector>

namespace korvex::standin {

namespace {

constexpr const char* kChipPath = "/dev/gpiochip0";
constexpr const char* kSysfsDev = "/sys/bus/gpio/devices/gpiochip0/dev";
constexpr unsigned kLines = 54;
constexpr unsigned kMajor = 254;
constexpr const char* kHolder = "spi0 CS0";
constexpr const char* kDefaultWiring = "clock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n";

enum class On : uint8_t { Chip, Request };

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

const Request& Check(unsigned long request, On on) {
    if (_IOC_TYPE(request) != 0xB4) {
        Reject("not a GPIO request", request);
    }
    for (const Request& r : kRequests) {
        if (_IOC_NR(request) == r.number) {
            if (_IOC_DIR(request) != r.direction || _IOC_SIZE(request) != r.size) {
                Reject("a GPIO request with the wrong direction or size", request);
            }
            if (r.on != on) {
                Reject(on == On::Chip ? "a line request's ioctl on the chip"
                                      : "a chip's ioctl on a line request",
                       request);
            }
            return r;
        }
    }
    Reject("a GPIO request Korvex has no business making", request);
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int NewDescriptor() {
    return Real<int (*)(const char*, int, ...)>("open")("/dev/null", O_RDWR | O_CLOEXEC);
}

struct LineState {
    int request = -1; // the request descriptor that holds it
    bool output = false;
    uint8_t value = 0;
    std::string consumer;
};

struct Chip {
    std::recursive_mutex lock;
    std::string fault;
    std::optional<unsigned> held;
    long sigintAfter = -1;
    int fd = -1;
    bool loaded = false;
    std::array<LineState, kLines> lines{};
    std::map<int, std::vector<unsigned>> requests; // descriptor -> its lines, in order
    Adapter wiring;
    sim::SimulatedChip target;
    std::string seen; // what the target saw, a line at each change
    std::string last;

    Chip() {
        const char* file = std::getenv("KORVEX_STANDIN_GPIO_ADAPTER");
        std::string text = kDefaultWiring;
        if (file != nullptr) {
            std::ifstream in(file, std::ios::binary);
            std::stringstream read;
            read << in.rdbuf();
            text = read.str();
        }
        const AdapterReading reading = ReadAdapterFile(text, PortKind::Gpio, "stand-in");
        if (!reading.adapter) {
            std::fprintf(stderr, "kernel stand-in: the GPIO board's adapter: %s\n",
                         reading.error.c_str());
            std::_Exit(98);
        }
        wiring = *reading.adapter;
        const char* f = std::getenv("KORVEX_STANDIN_FAULT");
        SetFault(f != nullptr ? f : "");
    }

    void SetFault(const std::string& text) {
        fault = text;
        held.reset();
        sigintAfter = -1;
        if (text.rfind("held:", 0) == 0) {
            held = static_cast<unsigned>(std::atoi(text.c_str() + 5));
        }
        if (text.rfind("sigint:", 0) == 0) {
            sigintAfter = std::atol(text.c_str() + 7);
        }
    }

    // The line of a role as the board sees it: active while driven so.
    bool Active(Line role) const {
        const auto& pin = wiring.Pin(role);
        if (!pin) {
            return false;
        }
        const LineState& line = lines[pin->pin];
        return line.request >= 0 && line.output && ((line.value != 0) != pin->inverted);
    }

    // The board: what the target sees of the lines as they are now.
    void Feed() {
        const bool supply = (!wiring.Has(Line::Vdd) || Active(Line::Vdd)) &&
                            (!wiring.Has(Line::Run) || Active(Line::Run));
        const auto& out = wiring.Pin(Line::DataOut);
        const LineState& data = lines[out->pin];
        const bool driven = data.request >= 0 && data.output &&
                            (!wiring.Has(Line::DataDirection) || Active(Line::DataDirection));
        const bool pullsLow = driven && ((data.value != 0) == out->inverted);
        sim::WireLines lines;
        lines.supply = supply;
        lines.programmingVoltage = Active(Line::Vpp);
        lines.clock = Active(Line::Clock);
        lines.pcPullsDataLow = pullsLow;
        lines.mclrHeldLow = Active(Line::Mclr); // a board for the low-voltage key
        target.SetLines(lines);
        const std::string now = std::string(target.Supply() ? "1" : "0") +
                                (target.ProgrammingVoltage() ? "1" : "0") +
                                (target.Clock() ? "1" : "0") + (target.DataLine() ? "1" : "0");
        if (now != last) {
            seen += now + "\n";
            last = now;
        }
    }

    // What a line reads: data-in the board's data line, any other its value.
    uint8_t Level(unsigned offset) const {
        const auto& in = wiring.Pin(Line::DataIn);
        if (offset == in->pin) {
            return target.DataLine() != in->inverted ? 1 : 0;
        }
        return lines[offset].value;
    }
};

Chip& TheChip() {
    static Chip* chip = new Chip; // lives to the end: descriptors close at exit
    return *chip;
}

void Write(const std::string& path, const std::string& text) {
    if (!path.empty()) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
}

int Fail(int error) {
    errno = error;
    return -1;
}

void CopyName(char* to, const std::string& from) {
    std::strncpy(to, from.c_str(), GPIO_MAX_NAME_SIZE - 1);
    to[GPIO_MAX_NAME_SIZE - 1] = '\0';
}

int LineInfo(Chip& c, gpioline_info& info) {
    if (info.line_offset >= kLines) {
        return Fail(EINVAL);
    }
    const LineState& line = c.lines[info.line_offset];
    info.flags = 0;
    std::memset(info.consumer, 0, sizeof info.consumer);
    if (line.request >= 0) {
        info.flags |= GPIOLINE_FLAG_KERNEL | (line.output ? GPIOLINE_FLAG_IS_OUT : 0);
        CopyName(info.consumer, line.consumer);
    } else if (c.held == info.line_offset) {
        info.flags |= GPIOLINE_FLAG_KERNEL | GPIOLINE_FLAG_IS_OUT;
        CopyName(info.consumer, kHolder);
    }
    CopyName(info.name, "GPIO" + std::to_string(info.line_offset));
    return 0;
}

int LineHandle(Chip& c, gpiohandle_request& request) {
    const bool input = (request.flags & GPIOHANDLE_REQUEST_INPUT) != 0;
    const bool output = (request.flags & GPIOHANDLE_REQUEST_OUTPUT) != 0;
    if (request.lines == 0 || request.lines > GPIOHANDLES_MAX || input == output) {
        return Fail(EINVAL);
    }
    for (unsigned i = 0; i < request.lines; ++i) {
        const unsigned offset = request.lineoffsets[i];
        if (offset >= kLines) {
            return Fail(EINVAL);
        }
        if (c.lines[offset].request >= 0 || c.held == offset) {
            return Fail(EBUSY);
        }
    }
    const int fd = NewDescriptor();
    if (fd < 0) {
        return -1;
    }
    std::vector<unsigned>& held = c.requests[fd];
    for (unsigned i = 0; i < request.lines; ++i) {
        LineState& line = c.lines[request.lineoffsets[i]];
        line = {fd, output, static_cast<uint8_t>(output && request.default_values[i] != 0 ? 1 : 0),
                std::string(request.consumer_label,
                            strnlen(request.consumer_label, sizeof request.consumer_label))};
        held.push_back(request.lineoffsets[i]);
    }
    request.fd = fd;
    c.Feed();
    return 0;
}

// SIGINT after the set requests the fault allows.
void CountSet(Chip& c) {
    if (c.sigintAfter > 0 && --c.sigintAfter == 0) {
        std::raise(SIGINT);
    }
}

int OnRequest(Chip& c, int fd, const Request& r, void* argument) {
    const std::vector<unsigned>& lines = c.requests.at(fd);
    if (std::strcmp(r.name, "GPIOHANDLE_GET_LINE_VALUES_IOCTL") == 0) {
        auto& data = *static_cast<gpiohandle_data*>(argument);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            data.values[i] = c.Level(lines[i]);
        }
        return 0;
    }
    if (std::strcmp(r.name, "GPIOHANDLE_SET_LINE_VALUES_IOCTL") == 0) {
        const auto& data = *static_cast<const gpiohandle_data*>(argument);
        for (unsigned offset : lines) {
            if (!c.lines[offset].output) {
                return Fail(EPERM); // values are not set on an input
            }
        }
        for (std::size_t i = 0; i < lines.size(); ++i) {
            c.lines[lines[i]].value = data.values[i] != 0 ? 1 : 0;
        }
        c.Feed();
        CountSet(c);
        return 0;
    }
    const auto& config = *static_cast<const gpiohandle_config*>(argument);
    const bool input = (config.flags & GPIOHANDLE_REQUEST_INPUT) != 0;
    const bool output = (config.flags & GPIOHANDLE_REQUEST_OUTPUT) != 0;
    if (input == output) {
        return Fail(EINVAL);
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        LineState& line = c.lines[lines[i]];
        line.output = output;
        line.value = output && config.default_values[i] != 0 ? 1 : 0;
    }
    c.Feed();
    CountSet(c);
    return 0;
}

} // namespace

bool GpioOpen(const char* path, int& result) {
    Chip& c = TheChip();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    if (std::strcmp(path, kSysfsDev) == 0) {
        const std::string text = std::to_string(kMajor) + ":0\n";
        const int fd = memfd_create("korvex-gpio-dev", MFD_CLOEXEC);
        result = fd >= 0 &&
                         write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         lseek(fd, 0, SEEK_SET) == 0
                     ? fd
                     : -1;
        return true;
    }
    if (std::strcmp(path, kChipPath) != 0) {
        if (std::strncmp(path, "/dev/gpiochip", 13) == 0) {
            result = Fail(ENOENT); // this machine has one
            return true;
        }
        return false;
    }
    if (c.fault == "absent") {
        result = Fail(ENOENT);
    } else if (c.fault == "eacces") {
        result = Fail(EACCES);
    } else {
        result = NewDescriptor();
        if (result >= 0) {
            c.fd = result;
            if (!c.loaded) {
                c.loaded = true;
                LoadChip(StateFile("gpiochip0"), c.target);
            }
        }
    }
    return true;
}

bool GpioStat(const char* path, struct stat* info, int& result) {
    if (std::strcmp(path, kChipPath) != 0 || TheChip().fault == "absent") {
        return false;
    }
    std::memset(info, 0, sizeof *info);
    info->st_mode = S_IFCHR | 0660;
    info->st_rdev = makedev(kMajor, 0);
    result = 0;
    return true;
}

bool GpioAccess(const char* path, int& result) {
    if (std::strcmp(path, kSysfsDev) != 0) {
        return false;
    }
    result = 0;
    return true;
}

bool GpioIoctl(int fd, unsigned long request, void* argument, int& result) {
    Chip& c = TheChip();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    const bool chip = fd >= 0 && fd == c.fd;
    if (!chip && c.requests.count(fd) == 0) {
        return false;
    }
    const Request& r = Check(request, chip ? On::Chip : On::Request);
    if (argument == nullptr) {
        Reject("a GPIO request without its argument", request);
    }
    if (!chip) {
        result = OnRequest(c, fd, r, argument);
    } else if (std::strcmp(r.name, "GPIO_GET_CHIPINFO_IOCTL") == 0) {
        auto& info = *static_cast<gpiochip_info*>(argument);
        CopyName(info.name, "gpiochip0");
        CopyName(info.label, "korvex stand-in");
        info.lines = kLines;
        result = 0;
    } else if (std::strcmp(r.name, "GPIO_GET_LINEINFO_IOCTL") == 0) {
        result = LineInfo(c, *static_cast<gpioline_info*>(argument));
    } else {
        result = LineHandle(c, *static_cast<gpiohandle_request*>(argument));
    }
    return true;
}

void GpioClose(int fd) {
    Chip& c = TheChip();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    if (const auto found = c.requests.find(fd); found != c.requests.end()) {
        if (c.seen.size() < 8 || c.seen.compare(c.seen.size() - 8, 8, "release\n") != 0) {
            c.seen += "release\n"; // the lines given back: what follows is no one's doing
        }
        for (unsigned offset : found->second) {
            c.lines[offset] = LineState{};
        }
        c.requests.erase(found);
        c.Feed();
    } else if (fd >= 0 && fd == c.fd) {
        c.fd = -1;
        SaveChip(StateFile("gpiochip0"), c.target);
        const std::string lines = StateFile("gpiochip0");
        if (!lines.empty()) {
            Write(lines.substr(0, lines.size() - 4) + ".lines", c.seen);
        }
    }
}

void GpioFault(const char* fault) {
    Chip& c = TheChip();
    std::lock_guard<std::recursive_mutex> hold(c.lock);
    c.SetFault(fault != nullptr ? fault : "");
}

} // namespace korvex::standin
