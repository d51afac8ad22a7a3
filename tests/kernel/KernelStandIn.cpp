// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for the kernel, loaded with LD_PRELOAD into a Korvex program: it
// answers open, ioctl and close of /dev/parport0 and /dev/parport1, and reads of
// /proc/sys/dev/parport/*/base-addr and /proc/ioports, as a machine with
// parallel ports at 378H and 278H would, with a simulated chip behind each port;
// and /dev/gpiochipN, GPIO chips with a board and a chip of its own on one
// chip's lines (GpioStandIn.cpp); and the serial ports /dev/ttyS0 and
// /dev/ttyUSB0 with a serial programmer's board on their modem lines
// (SerialStandIn.cpp). Everything else goes to the real C library.
//
// Every ioctl on a port is checked against linux/ppdev.h: its type, number,
// direction and argument size must be those of PPCLAIM, PPRELEASE, PPEXCL,
// PPWDATA, PPWCONTROL or PPRSTATUS, and a data request must come after PPCLAIM.
// Any other request ends the program at once with status 97 and a line on
// standard error, so that a test fails.
//
// Raw port I/O is refused (ioperm fails with EPERM): no test may reach a real
// port of the machine it runs on.
//
// Set by the environment, or from inside the process through
// korvex_standin_set_fault():
//   KORVEX_STANDIN_DIR    chips' memories are loaded from DIR/parportN.hex when
//                         they exist and saved there when the port is closed
//   KORVEX_STANDIN_FAULT  eacces (open refused: not in the lp group), ebusy
//                         (PPCLAIM refused: another program holds the port),
//                         enodev:N or eio:N (the port fails after N more data
//                         requests: unplugged), absent (no /dev/parport at all)
//   KORVEX_STANDIN_ADAPTER the adapter the ports' boards are wired as, a built-in
//                         one's name or a file (Korvex's own when not set)
#include "AdapterChoice.h"
#include "GpioStandIn.h"
#include "MemoryDump.h"
#include "SerialStandIn.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "SimulatedWiring.h"
#include "StandInChipFile.h"
#include "StandInReject.h"

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <linux/ppdev.h>
#include <memory>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace korvex;

// The requests Korvex may make, written from linux/ppdev.h's own definitions and
// checked against them.
struct Request {
    const char* name;
    unsigned number;
    unsigned direction;
    unsigned size;
};
constexpr Request kRequests[] = {
    {"PPCLAIM", 0x8B, _IOC_NONE, 0},     {"PPRELEASE", 0x8C, _IOC_NONE, 0},
    {"PPEXCL", 0x8F, _IOC_NONE, 0},      {"PPWDATA", 0x86, _IOC_WRITE, 1},
    {"PPWCONTROL", 0x84, _IOC_WRITE, 1}, {"PPRSTATUS", 0x81, _IOC_READ, 1},
};
static_assert(PPCLAIM == _IOC(_IOC_NONE, 'p', 0x8B, 0));
static_assert(PPRELEASE == _IOC(_IOC_NONE, 'p', 0x8C, 0));
static_assert(PPEXCL == _IOC(_IOC_NONE, 'p', 0x8F, 0));
static_assert(PPWDATA == _IOC(_IOC_WRITE, 'p', 0x86, 1));
static_assert(PPWCONTROL == _IOC(_IOC_WRITE, 'p', 0x84, 1));
static_assert(PPRSTATUS == _IOC(_IOC_READ, 'p', 0x81, 1));

using standin::Reject;

const Request* Check(unsigned long request) {
    if (_IOC_TYPE(request) != 'p') {
        Reject("not a ppdev request", request);
    }
    for (const Request& r : kRequests) {
        if (_IOC_NR(request) == r.number) {
            if (_IOC_DIR(request) != r.direction || _IOC_SIZE(request) != r.size) {
                Reject("a ppdev request with the wrong direction or size", request);
            }
            return &r;
        }
    }
    Reject("a ppdev request Korvex has no business making", request);
}

// The boards' wiring, as KORVEX_STANDIN_ADAPTER names it.
sim::AdapterWiring BoardWiring() {
    const char* named = std::getenv("KORVEX_STANDIN_ADAPTER");
    if (named == nullptr || named[0] == '\0') {
        return sim::kKorvexWiring;
    }
    const tools::AdapterChoice choice = tools::ChooseAdapter(named, PortKind::Parallel);
    if (!choice.adapter) {
        std::fprintf(stderr, "kernel stand-in: the boards' adapter: %s\n", choice.error.c_str());
        std::_Exit(98);
    }
    return tools::SimulatedWiring(*choice.adapter);
}

struct Port {
    Port(const char* deviceName, const char* baseAddrFile, uint16_t portBase)
        : device(deviceName), baseAddr(baseAddrFile), base(portBase),
          adapter(chip, portBase, BoardWiring()) {}

    const char* device;
    const char* baseAddr; // the base-addr file
    uint16_t base;
    sim::SimulatedChip chip;
    sim::SimulatedAdapter adapter;
    int fd = -1;
    bool claimed = false;
    bool loaded = false;
};

struct Machine {
    std::recursive_mutex lock; // a save on close opens and closes files itself
    std::array<std::unique_ptr<Port>, 2> ports;
    std::string fault;
    long failAfter = -1; // data requests left before the port fails
    int failError = 0;

    Machine() {
        ports[0] = std::make_unique<Port>("/dev/parport0",
                                          "/proc/sys/dev/parport/parport0/base-addr", 0x378);
        ports[1] = std::make_unique<Port>("/dev/parport1",
                                          "/proc/sys/dev/parport/parport1/base-addr", 0x278);
        const char* fault = std::getenv("KORVEX_STANDIN_FAULT");
        SetFault(fault != nullptr ? fault : "");
    }

    void SetFault(const std::string& text) {
        fault = text;
        failAfter = -1;
        failError = 0;
        for (const char* kind : {"enodev:", "eio:"}) {
            if (text.rfind(kind, 0) == 0) {
                failAfter = std::atol(text.c_str() + std::strlen(kind));
                failError = kind[1] == 'n' ? ENODEV : EIO;
            }
        }
    }
    bool Absent() const { return fault == "absent"; }
};

Machine& TheMachine() {
    static Machine* machine = new Machine; // lives to the end: ports close at exit
    return *machine;
}

std::string StateFile(const Port& port) {
    return standin::StateFile(std::filesystem::path(port.device).filename().string());
}

void Load(Port& port) {
    if (port.loaded) {
        return;
    }
    port.loaded = true;
    standin::LoadChip(StateFile(port), port.chip);
}

void Save(const Port& port) {
    standin::SaveChip(StateFile(port), port.chip);
}

Port* PortOfPath(const char* path) {
    for (auto& port : TheMachine().ports) {
        if (std::strcmp(path, port->device) == 0) {
            return port.get();
        }
    }
    return nullptr;
}

Port* PortOfFd(int fd) {
    for (auto& port : TheMachine().ports) {
        if (fd >= 0 && port->fd == fd) {
            return port.get();
        }
    }
    return nullptr;
}

template <typename F> F Real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int OpenPort(Port& port) {
    Machine& m = TheMachine();
    if (m.Absent()) {
        errno = ENOENT;
        return -1;
    }
    if (m.fault == "eacces") {
        errno = EACCES;
        return -1;
    }
    if (port.fd >= 0) {
        errno = EBUSY; // ppdev: one open at a time here
        return -1;
    }
    // A real descriptor, so that the number is the program's own.
    const int fd = Real<int (*)(const char*, int, ...)>("open")("/dev/null", O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        Load(port);
        port.fd = fd;
        port.claimed = false;
    }
    return fd;
}

int PortIoctl(Port& port, unsigned long request, void* argument) {
    Machine& m = TheMachine();
    const Request* r = Check(request);
    if (r->size != 0 && argument == nullptr) {
        Reject("a ppdev request without its argument", request);
    }
    const std::string name = r->name;
    if (name == "PPEXCL") {
        return 0;
    }
    if (name == "PPCLAIM") {
        if (m.fault == "ebusy") {
            errno = EBUSY;
            return -1;
        }
        port.claimed = true;
        return 0;
    }
    if (name == "PPRELEASE") {
        port.claimed = false;
        return 0;
    }
    if (!port.claimed) {
        errno = EINVAL; // ppdev answers data requests only on a claimed port
        return -1;
    }
    if (m.failAfter == 0) {
        errno = m.failError;
        return -1;
    }
    if (m.failAfter > 0) {
        --m.failAfter;
    }
    auto* byte = static_cast<unsigned char*>(argument);
    if (name == "PPWDATA") {
        port.adapter.Write(port.base, *byte);
    } else if (name == "PPWCONTROL") {
        port.adapter.Write(static_cast<uint16_t>(port.base + 2), *byte);
    } else {
        *byte = port.adapter.Read(static_cast<uint16_t>(port.base + 1));
    }
    return 0;
}

const char* ProcText(const char* path) {
    Machine& m = TheMachine();
    if (std::strcmp(path, "/proc/ioports") == 0) {
        // A machine's list, the ports' regions among its devices.
        return m.Absent() ? "0000-0cf7 : PCI Bus 0000:00\n  0000-001f : dma1\n"
                            "  0060-0060 : keyboard\n"
                          : "0000-0cf7 : PCI Bus 0000:00\n  0000-001f : dma1\n"
                            "  0060-0060 : keyboard\n  0278-027a : parport1\n"
                            "  0378-037a : parport0\n  03f8-03ff : serial\n";
    }
    if (m.Absent()) {
        return nullptr;
    }
    if (std::strcmp(path, m.ports[0]->baseAddr) == 0) {
        return "888\t1912\n";
    }
    if (std::strcmp(path, m.ports[1]->baseAddr) == 0) {
        return "632\t1656\n";
    }
    return nullptr;
}

bool IsProcPath(const char* path) {
    return std::strcmp(path, "/proc/ioports") == 0 ||
           std::strncmp(path, "/proc/sys/dev/parport/", 22) == 0;
}

// A file of the text with a real descriptor: the C++ library reads the
// descriptor, not the FILE.
FILE* OpenProc(const char* path) {
    const char* text = ProcText(path);
    if (text == nullptr) {
        errno = ENOENT;
        return nullptr;
    }
    const int fd = memfd_create("korvex-proc", MFD_CLOEXEC);
    const auto size = static_cast<ssize_t>(std::strlen(text));
    if (fd < 0 || write(fd, text, static_cast<size_t>(size)) != size ||
        lseek(fd, 0, SEEK_SET) != 0) {
        return nullptr;
    }
    return fdopen(fd, "r");
}

} // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    if (int fd = -1; standin::GpioOpen(path, fd)) {
        return fd;
    }
    if (int fd = -1; standin::SerialOpen(path, fd)) {
        return fd;
    }
    if (Port* port = PortOfPath(path)) {
        std::lock_guard<std::recursive_mutex> hold(TheMachine().lock);
        return OpenPort(*port);
    }
    if (std::strncmp(path, "/dev/parport", 12) == 0) {
        errno = ENOENT; // this machine has two
        return -1;
    }
    va_list args;
    va_start(args, flags);
    const auto mode = static_cast<mode_t>(va_arg(args, int));
    va_end(args);
    return Real<int (*)(const char*, int, ...)>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int mode = va_arg(args, int);
    va_end(args);
    return open(path, flags, mode);
}

int close(int fd) {
    standin::GpioClose(fd);
    standin::SerialClose(fd);
    {
        std::lock_guard<std::recursive_mutex> hold(TheMachine().lock);
        if (Port* port = PortOfFd(fd)) {
            Save(*port);
            port->fd = -1;
            port->claimed = false;
        }
    }
    return Real<int (*)(int)>("close")(fd);
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void* argument = va_arg(args, void*);
    va_end(args);
    {
        std::lock_guard<std::recursive_mutex> hold(TheMachine().lock);
        if (Port* port = PortOfFd(fd)) {
            return PortIoctl(*port, request, argument);
        }
    }
    if (int result = -1; standin::GpioIoctl(fd, request, argument, result)) {
        return result;
    }
    if (int result = -1; standin::SerialIoctl(fd, request, argument, result)) {
        return result;
    }
    return Real<int (*)(int, unsigned long, ...)>("ioctl")(fd, request, argument);
}

// libgpiod checks that its chip is a character device, whose sysfs "dev" file
// it can read.
int stat(const char* path, struct stat* info) {
    if (int result = -1; standin::GpioStat(path, info, result)) {
        return result;
    }
    return Real<int (*)(const char*, struct stat*)>("stat")(path, info);
}

int lstat(const char* path, struct stat* info) {
    if (int result = -1; standin::GpioStat(path, info, result)) {
        return result;
    }
    return Real<int (*)(const char*, struct stat*)>("lstat")(path, info);
}

int access(const char* path, int mode) {
    if (int result = -1; standin::GpioAccess(path, result)) {
        return result;
    }
    return Real<int (*)(const char*, int)>("access")(path, mode);
}

// libgpiod 2 resolves a chip's sysfs subsystem; Korvex lists the GPIO chips.
char* realpath(const char* path, char* resolved) {
    if (char* result = nullptr; path != nullptr && standin::GpioRealpath(path, resolved, result)) {
        return result;
    }
    return Real<char* (*)(const char*, char*)>("realpath")(path, resolved);
}

int glob(const char* pattern, int flags, int (*onError)(const char*, int), glob_t* found) {
    if (int result = 0; standin::GpioGlob(pattern, found, result)) {
        return result;
    }
    return Real<int (*)(const char*, int, int (*)(const char*, int), glob_t*)>("glob")(
        pattern, flags, onError, found);
}

int ioperm(unsigned long, unsigned long, int) {
    errno = EPERM;
    return -1;
}

FILE* fopen(const char* path, const char* mode) {
    if (IsProcPath(path)) {
        return OpenProc(path);
    }
    return Real<FILE* (*)(const char*, const char*)>("fopen")(path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
    if (IsProcPath(path)) {
        return OpenProc(path);
    }
    return Real<FILE* (*)(const char*, const char*)>("fopen64")(path, mode);
}

// For a test in the same process: a fault from now on ("" for none), and what a
// port's chip holds, one line a cell as MemoryDump writes them.
void korvex_standin_set_fault(const char* fault) {
    std::lock_guard<std::recursive_mutex> hold(TheMachine().lock);
    TheMachine().SetFault(fault != nullptr ? fault : "");
    standin::GpioFault(fault);
}

const char* korvex_standin_memory(int port) {
    static std::string text;
    std::lock_guard<std::recursive_mutex> hold(TheMachine().lock);
    text.clear();
    for (const std::string& line :
         sim::MemoryDump(TheMachine().ports[static_cast<std::size_t>(port & 1)]->chip)) {
        text += line + "\n";
    }
    return text.c_str();
}

} // extern "C"
