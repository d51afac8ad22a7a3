// SPDX-License-Identifier: GPL-3.0-or-later
// The GPIO chips of the kernel stand-in: /dev/gpiochipN as the kernel's GPIO
// character device answers libgpiod. A chip is opened and checked as each
// libgpiod checks it (lstat and stat; then 1.6 reads its sysfs "dev" file,
// /sys/bus/gpio/devices/gpiochipN/dev, "254:N\n", and 2 resolves
// /sys/dev/char/254:N/subsystem to /sys/bus/gpio), then asked for its info,
// its lines' infos, a request of lines (a descriptor of its own), their
// values, new values and new directions. The chips are listed to Korvex
// through glob("/dev/gpiochip*").
//
// It answers one interface of linux/gpio.h, the one the build's libgpiod uses
// (KORVEX_GPIO_UAPI; KORVEX_STANDIN_GPIO_UAPI=1 or 2 overrides it for the
// probe): the first in GpioUapiV1.cpp, the second in GpioUapiV2.cpp. Each
// checks every ioctl against linux/gpio.h (type, number, direction, size, the
// descriptor it is made on); anything else ends the program with status 97.
//
// The machine (KORVEX_STANDIN_GPIO_MACHINE):
//   (unset)  gpiochip0 "korvex stand-in", 54 lines named GPIO0 to GPIO53
//   pi4      a Raspberry Pi 4: gpiochip0 "pinctrl-bcm2711" (58 lines, named as
//            bcm2711-rpi-4-b.dts names them) and gpiochip1
//            "raspberrypi-exp-gpio" (8 lines)
//   pi5      a Raspberry Pi 5 on its first kernels: gpiochip0-3, the SoC's
//            "gpio-brcmstb@..." chips (32, 4, 17 and 6 lines), and gpiochip4
//            "pinctrl-rp1" (54 lines, named as bcm2712-rpi-5-b.dts names them),
//            which carries the header
// (the layouts as Raspberry Pi's white paper "GPIO Usage on Raspberry Pi
// Devices" and the boards' gpiodetect listings show them).
//
// A board on the header's chip (the first chip, or the Pi's header chip) is
// wired as the adapter file KORVEX_STANDIN_GPIO_ADAPTER says (line offsets),
// by default clock 3, data-out and data-in 2 (one line), vpp 4 and vdd ~17,
// with a simulated chip behind it whose memories live in DIR/CHIP.hex (CHIP
// the board's chip, gpiochip0 or gpiochip4). What the chip sees (supply, Vpp,
// clock, data as 0s and 1s) is written, a line at each change, to
// DIR/CHIP.lines when the chip is closed, with "release" where the program gave
// its lines back; and what the program asked (line requests, sets, direction
// changes, reads, and the clock's rising edges) to DIR/CHIP.ioctls.
//
// Faults (KORVEX_STANDIN_FAULT): absent (no chip), eacces (open refused; the
// chips belong to the group plugdev, mode 0660), held:N (line N of the board's
// chip is held by "spi0 CS0"), sigint:N (SIGINT after N more set requests,
// as a user's Ctrl+C).
#include "GpioStandIn.h"

#include "AdapterFile.h"
#include "GpioMachine.h"
#include "StandInChipFile.h"
#include "StandInReject.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <linux/gpio.h>
#include <sstream>
#include <sys/mman.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#ifndef KORVEX_GPIO_UAPI
#define KORVEX_GPIO_UAPI 1
#endif

namespace korvex::standin {

namespace {

constexpr unsigned kMajor = 254;
constexpr const char* kHolder = "spi0 CS0";
constexpr const char* kDevicePrefix = "/dev/gpiochip";
constexpr const char* kDefaultWiring = "clock = 3\ndata-out = 2\ndata-in = 2\nvpp = 4\nvdd = ~17\n";

// The lines' names on a Raspberry Pi 4's header chip, from bcm2711-rpi-4-b.dts.
const std::vector<std::string> kPi4Names = {
    "ID_SDA",     "ID_SCL",    "SDA1",      "SCL1",      "GPIO_GCLK", "GPIO5",     "GPIO6",
    "SPI_CE1_N",  "SPI_CE0_N", "SPI_MISO",  "SPI_MOSI",  "SPI_SCLK",  "GPIO12",    "GPIO13",
    "TXD1",       "RXD1",      "GPIO16",    "GPIO17",    "GPIO18",    "GPIO19",    "GPIO20",
    "GPIO21",     "GPIO22",    "GPIO23",    "GPIO24",    "GPIO25",    "GPIO26",    "GPIO27",
    "RGMII_MDIO", "RGMIO_MDC", "CTS0",      "RTS0",      "TXD0",      "RXD0",      "SD1_CLK",
    "SD1_CMD",    "SD1_DATA0", "SD1_DATA1", "SD1_DATA2", "SD1_DATA3", "PWM0_MISO", "PWM1_MOSI"};
// And on a Raspberry Pi 5's, the RP1's, from bcm2712-rpi-5-b.dts.
const std::vector<std::string> kPi5Names = {"ID_SDA",
                                            "ID_SCL",
                                            "GPIO2",
                                            "GPIO3",
                                            "GPIO4",
                                            "GPIO5",
                                            "GPIO6",
                                            "GPIO7",
                                            "GPIO8",
                                            "GPIO9",
                                            "GPIO10",
                                            "GPIO11",
                                            "GPIO12",
                                            "GPIO13",
                                            "GPIO14",
                                            "GPIO15",
                                            "GPIO16",
                                            "GPIO17",
                                            "GPIO18",
                                            "GPIO19",
                                            "GPIO20",
                                            "GPIO21",
                                            "GPIO22",
                                            "GPIO23",
                                            "GPIO24",
                                            "GPIO25",
                                            "GPIO26",
                                            "GPIO27",
                                            "PCIE_RP1_WAKE",
                                            "FAN_TACH",
                                            "HOST_SDA",
                                            "HOST_SCL",
                                            "ETH_RST_N",
                                            "-",
                                            "CD0_IO0_MICCLK",
                                            "CD0_IO0_MICDAT0",
                                            "RP1_PCIE_CLKREQ_N",
                                            "-",
                                            "CD0_SDA",
                                            "CD0_SCL",
                                            "CD1_SDA",
                                            "CD1_SCL",
                                            "USB_VBUS_EN",
                                            "USB_OC_N",
                                            "RP1_STAT_LED",
                                            "FAN_PWM",
                                            "CD1_IO0_MICCLK",
                                            "2712_WAKE",
                                            "CD1_IO1_MICDAT1",
                                            "EN_MAX_USB_CUR",
                                            "-",
                                            "-",
                                            "-",
                                            "-"};

GpioChipModel Model(const std::string& name, const std::string& label, unsigned lines,
                    std::vector<std::string> names) {
    names.resize(lines);
    return {name, label, std::move(names), std::vector<GpioLineState>(lines)};
}

void Build(GpioMachine& m, const std::string& machine) {
    if (machine == "pi4") {
        m.chips = {Model("gpiochip0", "pinctrl-bcm2711", 58, kPi4Names),
                   Model("gpiochip1", "raspberrypi-exp-gpio", 8,
                         {"BT_ON", "WL_ON", "PWR_LED_OFF", "GLOBAL_RESET", "VDD_SD_IO_SEL",
                          "CAM_GPIO", "SD_PWR_ON", "SD_OC_N"})};
        m.boardChip = 0;
    } else if (machine == "pi5") {
        m.chips = {Model("gpiochip0", "gpio-brcmstb@107d508500", 32,
                         {"-", "2712_BOOT_CS_N", "2712_BOOT_MISO", "2712_BOOT_MOSI"}),
                   Model("gpiochip1", "gpio-brcmstb@107d508520", 4, {}),
                   Model("gpiochip2", "gpio-brcmstb@107d517c00", 17, {"RP1_SDA", "RP1_SCL"}),
                   Model("gpiochip3", "gpio-brcmstb@107d517c20", 6, {"HDMI0_SCL", "HDMI0_SDA"}),
                   Model("gpiochip4", "pinctrl-rp1", 54, kPi5Names)};
        m.boardChip = 4;
    } else {
        std::vector<std::string> names;
        for (unsigned i = 0; i < 54; ++i) {
            names.push_back("GPIO" + std::to_string(i));
        }
        m.chips = {Model("gpiochip0", "korvex stand-in", 54, names)};
        m.boardChip = 0;
    }
}

void SetFault(GpioMachine& m, const std::string& text) {
    m.fault = text;
    m.held.reset();
    m.sigintAfter = -1;
    if (text.rfind("held:", 0) == 0) {
        m.held = static_cast<unsigned>(std::atoi(text.c_str() + 5));
    }
    if (text.rfind("sigint:", 0) == 0) {
        m.sigintAfter = std::atol(text.c_str() + 7);
    }
}

GpioMachine& TheMachine() {
    static GpioMachine* machine = [] {
        auto* m = new GpioMachine; // lives to the end: descriptors close at exit
        const char* which = std::getenv("KORVEX_STANDIN_GPIO_MACHINE");
        Build(*m, which != nullptr ? which : "");
        const char* uapi = std::getenv("KORVEX_STANDIN_GPIO_UAPI");
        m->uapi = uapi != nullptr && uapi[0] != '\0' ? std::atoi(uapi) : KORVEX_GPIO_UAPI;
        const char* file = std::getenv("KORVEX_STANDIN_GPIO_ADAPTER");
        std::string text = kDefaultWiring;
        if (file != nullptr && file[0] != '\0') {
            std::ifstream in(file, std::ios::binary);
            std::stringstream read;
            read << in.rdbuf();
            text = read.str();
        }
        const AdapterReading reading = ReadAdapterFile(text, PortKind::Gpio, "stand-in");
        if (!reading.adapter || reading.adapter->HasUnresolvedNames()) {
            std::fprintf(stderr, "kernel stand-in: the GPIO board's adapter: %s\n",
                         reading.adapter ? "give its lines by offset" : reading.error.c_str());
            std::_Exit(98);
        }
        m->wiring = *reading.adapter;
        const char* f = std::getenv("KORVEX_STANDIN_FAULT");
        SetFault(*m, f != nullptr ? f : "");
        return m;
    }();
    return *machine;
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int NewDescriptor() {
    return Real<int (*)(const char*, int, ...)>("open")("/dev/null", O_RDWR | O_CLOEXEC);
}

void Write(const std::string& path, const std::string& text) {
    if (!path.empty()) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
    }
}

// The chip of "/dev/gpiochipN" or of its sysfs files; nothing for other paths.
std::optional<std::size_t> ChipOfPath(GpioMachine& m, const std::string& path,
                                      const std::string& prefix, const std::string& suffix) {
    if (path.rfind(prefix, 0) != 0 || path.size() < prefix.size() + suffix.size() ||
        path.compare(path.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return std::nullopt;
    }
    const std::string name =
        path.substr(prefix.size(), path.size() - prefix.size() - suffix.size());
    for (std::size_t i = 0; i < m.chips.size(); ++i) {
        if (m.chips[i].name == name) {
            return i;
        }
    }
    return std::nullopt;
}

std::optional<std::size_t> ChipOfDevice(GpioMachine& m, const char* path) {
    if (m.fault == "absent") {
        return std::nullopt;
    }
    return ChipOfPath(m, path, "/dev/", "");
}

unsigned Minor(const GpioChipModel& chip) {
    return static_cast<unsigned>(std::stoul(chip.name.substr(8)));
}

gid_t ChipGroup() {
    const group* plugdev = ::getgrnam("plugdev");
    return plugdev != nullptr ? plugdev->gr_gid : 46;
}

std::string StateOf(const GpioMachine& m) {
    return StateFile(m.chips[m.boardChip].name);
}

void SaveBoard(GpioMachine& m) {
    SaveChip(StateOf(m), m.target);
    const std::string state = StateOf(m);
    if (state.empty()) {
        return;
    }
    const std::string base = state.substr(0, state.size() - 4);
    Write(base + ".lines", m.seen);
    const GpioCounts& c = m.counts;
    Write(base + ".ioctls", "requests " + std::to_string(c.lineRequests) + "\nsets " +
                                std::to_string(c.sets) + "\nconfigs " + std::to_string(c.configs) +
                                "\ngets " + std::to_string(c.gets) + "\nclocks " +
                                std::to_string(c.clocks) + "\n");
}

} // namespace

int GpioFail(int error) {
    errno = error;
    return -1;
}

void GpioCopyName(char* to, const std::string& from) {
    std::strncpy(to, from.c_str(), GPIO_MAX_NAME_SIZE - 1);
    to[GPIO_MAX_NAME_SIZE - 1] = '\0';
}

void GpioReject(const char* what, unsigned long request) {
    Reject(what, request);
}

std::size_t GpioMachine::ChipOfRequest(int /*fd*/) const {
    return boardChip;
}

bool GpioMachine::Used(std::size_t chip, unsigned offset) const {
    return chips[chip].lines[offset].request >= 0 || (chip == boardChip && held == offset);
}

std::string GpioMachine::Consumer(std::size_t chip, unsigned offset) const {
    const GpioLineState& line = chips[chip].lines[offset];
    if (line.request >= 0) {
        return line.consumer;
    }
    return chip == boardChip && held == offset ? kHolder : "";
}

int GpioMachine::NewRequest(std::size_t chip, const std::vector<unsigned>& offsets,
                            const std::vector<bool>& outputs, const std::vector<uint8_t>& values,
                            const std::string& consumer) {
    if (chip != boardChip) {
        return GpioFail(EINVAL); // nothing is wired to the other chips
    }
    for (unsigned offset : offsets) {
        if (offset >= chips[chip].lines.size()) {
            return GpioFail(EINVAL);
        }
        if (Used(chip, offset)) {
            return GpioFail(EBUSY);
        }
    }
    const int fd = NewDescriptor();
    if (fd < 0) {
        return -1;
    }
    std::vector<unsigned>& taken = requests[fd];
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        chips[chip].lines[offsets[i]] = {
            fd, outputs[i], static_cast<uint8_t>(outputs[i] && values[i] != 0), consumer};
        taken.push_back(offsets[i]);
    }
    ++counts.lineRequests;
    Feed();
    return fd;
}

void GpioMachine::Feed() {
    const auto& lines = Board().lines;
    const auto active = [&](Line role) {
        const auto& pin = wiring.Pin(role);
        if (!pin) {
            return false;
        }
        const GpioLineState& line = lines[pin->pin];
        return line.request >= 0 && line.output && ((line.value != 0) != pin->inverted);
    };
    const bool supply = (!wiring.Has(Line::Vdd) || active(Line::Vdd)) &&
                        (!wiring.Has(Line::Run) || active(Line::Run));
    const auto& out = wiring.Pin(Line::DataOut);
    const GpioLineState& data = lines[out->pin];
    const bool driven = data.request >= 0 && data.output &&
                        (!wiring.Has(Line::DataDirection) || active(Line::DataDirection));
    const bool pullsLow = driven && ((data.value != 0) == out->inverted);
    const bool clock = active(Line::Clock);
    if (clock && !clockWas) {
        ++counts.clocks;
    }
    clockWas = clock;
    sim::WireLines wire;
    wire.supply = supply;
    wire.programmingVoltage = active(Line::Vpp);
    wire.clock = clock;
    wire.pcPullsDataLow = pullsLow;
    wire.mclrHeldLow = active(Line::Mclr); // a board for the low-voltage key
    target.SetLines(wire);
    const std::string now = std::string(target.Supply() ? "1" : "0") +
                            (target.ProgrammingVoltage() ? "1" : "0") +
                            (target.Clock() ? "1" : "0") + (target.DataLine() ? "1" : "0");
    if (now != last) {
        seen += now + "\n";
        last = now;
    }
}

uint8_t GpioMachine::Level(unsigned offset) const {
    const auto& in = wiring.Pin(Line::DataIn);
    if (offset == in->pin) {
        return target.DataLine() != in->inverted ? 1 : 0;
    }
    return chips[boardChip].lines[offset].value;
}

void GpioMachine::CountSet() {
    if (sigintAfter > 0 && --sigintAfter == 0) {
        std::raise(SIGINT);
    }
}

bool GpioOpen(const char* path, int& result) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    if (const auto sysfs = ChipOfPath(m, path, "/sys/bus/gpio/devices/", "/dev");
        sysfs && m.fault != "absent") {
        const std::string text =
            std::to_string(kMajor) + ":" + std::to_string(Minor(m.chips[*sysfs])) + "\n";
        const int fd = memfd_create("korvex-gpio-dev", MFD_CLOEXEC);
        result = fd >= 0 &&
                         write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                         lseek(fd, 0, SEEK_SET) == 0
                     ? fd
                     : -1;
        return true;
    }
    if (std::strncmp(path, kDevicePrefix, std::strlen(kDevicePrefix)) != 0) {
        return false;
    }
    const auto chip = ChipOfDevice(m, path);
    if (!chip) {
        result = GpioFail(ENOENT);
    } else if (m.fault == "eacces") {
        result = GpioFail(EACCES);
    } else {
        result = NewDescriptor();
        if (result >= 0) {
            m.chipFds[result] = *chip;
            if (*chip == m.boardChip && !m.loaded) {
                m.loaded = true;
                LoadChip(StateOf(m), m.target);
            }
        }
    }
    return true;
}

bool GpioStat(const char* path, struct stat* info, int& result) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    const auto chip = ChipOfDevice(m, path);
    if (!chip) {
        return false;
    }
    std::memset(info, 0, sizeof *info);
    info->st_mode = S_IFCHR | 0660;
    info->st_rdev = makedev(kMajor, Minor(m.chips[*chip]));
    info->st_gid = ChipGroup();
    result = 0;
    return true;
}

bool GpioAccess(const char* path, int& result) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    if (!ChipOfPath(m, path, "/sys/bus/gpio/devices/", "/dev") || m.fault == "absent") {
        return false;
    }
    result = 0;
    return true;
}

bool GpioRealpath(const char* path, char* resolved, char*& result) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    if (m.fault == "absent") {
        return false;
    }
    for (const GpioChipModel& chip : m.chips) {
        const std::string sysfs = "/sys/dev/char/" + std::to_string(kMajor) + ":" +
                                  std::to_string(Minor(chip)) + "/subsystem";
        if (sysfs == path) {
            const char* subsystem = "/sys/bus/gpio";
            result = resolved != nullptr ? std::strcpy(resolved, subsystem) : strdup(subsystem);
            return true;
        }
    }
    return false;
}

bool GpioGlob(const char* pattern, glob_t* found, int& result) {
    if (std::strcmp(pattern, "/dev/gpiochip*") != 0) {
        return false;
    }
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    std::memset(found, 0, sizeof *found);
    if (m.fault == "absent") {
        result = GLOB_NOMATCH;
        return true;
    }
    // As glob makes it, so that the real globfree frees it.
    found->gl_pathc = m.chips.size();
    found->gl_pathv = static_cast<char**>(std::calloc(m.chips.size() + 1, sizeof(char*)));
    for (std::size_t i = 0; i < m.chips.size(); ++i) {
        found->gl_pathv[i] = strdup(("/dev/" + m.chips[i].name).c_str());
    }
    result = 0;
    return true;
}

bool GpioIoctl(int fd, unsigned long request, void* argument, int& result) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    if (m.chipFds.count(fd) == 0 && m.requests.count(fd) == 0) {
        return false;
    }
    if (argument == nullptr) {
        Reject("a GPIO request without its argument", request);
    }
    const bool answered = m.uapi == 2 ? GpioUapiV2(m, fd, request, argument, result)
                                      : GpioUapiV1(m, fd, request, argument, result);
    if (!answered) {
        Reject(m.uapi == 2 ? "a GPIO request that is not of the second interface, which "
                             "libgpiod 2 uses"
                           : "a GPIO request that is not of the first interface, which "
                             "libgpiod 1.6 uses",
               request);
    }
    return true;
}

void GpioClose(int fd) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    if (const auto found = m.requests.find(fd); found != m.requests.end()) {
        if (m.seen.size() < 8 || m.seen.compare(m.seen.size() - 8, 8, "release\n") != 0) {
            m.seen += "release\n"; // the lines given back: what follows is no one's doing
        }
        for (unsigned offset : found->second) {
            m.Board().lines[offset] = GpioLineState{};
        }
        m.requests.erase(found);
        m.Feed();
    } else if (const auto chip = m.chipFds.find(fd); chip != m.chipFds.end()) {
        const bool board = chip->second == m.boardChip;
        m.chipFds.erase(chip);
        if (board) {
            SaveBoard(m);
        }
    }
}

void GpioFault(const char* fault) {
    GpioMachine& m = TheMachine();
    std::lock_guard<std::recursive_mutex> hold(m.lock);
    SetFault(m, fault != nullptr ? fault : "");
}

} // namespace korvex::standin
