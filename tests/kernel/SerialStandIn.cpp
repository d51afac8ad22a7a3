// SPDX-License-Identifier: GPL-3.0-or-later
// /dev/ttyS0 (a PC's own serial port) and /dev/ttyUSB0 (a USB serial cable)
// as the kernel's tty layer answers their modem lines: TIOCEXCL, TIOCMGET,
// TIOCMSET, TIOCMBIS and TIOCMBIC for DTR and RTS (read back with CTS, DSR,
// DCD and RI), TIOCSBRK and TIOCCBRK for TxD. Any other request on them ends
// the program with status 97, so that a test fails.
//
// A board on the lines is wired as KORVEX_STANDIN_SERIAL_ADAPTER says (a
// built-in serial adapter's name or a file of DE-9 pins; jdm by default), with
// a simulated chip behind it whose memories live in DIR/ttyS0.hex (or
// ttyUSB0.hex). A board whose adapter takes the supply from the port (JDM) has
// it while the port is open; one without a supply line has its own; otherwise
// the supply follows its line. Every change of a line is counted, and the
// count written to DIR/ttyS0.changes when the port is closed.
//
// Faults (KORVEX_STANDIN_FAULT): eacces (open refused: not in the dialout
// group), ebusy (another program holds the port), eio:N (the port fails after
// N more line requests: a USB cable unplugged).
#include "SerialStandIn.h"

#include "AdapterChoice.h"
#include "SimulatedChip.h"
#include "StandInChipFile.h"
#include "StandInReject.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace korvex::standin {

namespace {

struct Port {
    explicit Port(const char* path, const char* name) : path(path), name(name) {}
    const char* path;
    const char* name;
    int fd = -1;
    bool loaded = false;
    int modem = 0;
    bool breaking = false;
    uint64_t changes = 0;
    sim::SimulatedChip chip;
};

struct Ports {
    std::recursive_mutex lock;
    Adapter wiring;
    std::string fault;
    long failAfter = -1;
    std::array<std::unique_ptr<Port>, 2> ports{std::make_unique<Port>("/dev/ttyS0", "ttyS0"),
                                               std::make_unique<Port>("/dev/ttyUSB0", "ttyUSB0")};

    Ports() {
        const char* named = std::getenv("KORVEX_STANDIN_SERIAL_ADAPTER");
        const tools::AdapterChoice choice = tools::ChooseAdapter(
            named != nullptr && named[0] != '\0' ? named : "jdm", PortKind::Serial);
        if (!choice.adapter) {
            std::fprintf(stderr, "kernel stand-in: the serial board's adapter: %s\n",
                         choice.error.c_str());
            std::_Exit(98);
        }
        wiring = *choice.adapter;
        const char* f = std::getenv("KORVEX_STANDIN_FAULT");
        fault = f != nullptr ? f : "";
        if (fault.rfind("eio:", 0) == 0) {
            failAfter = std::atol(fault.c_str() + 4);
        }
    }

    // A DE-9 pin's level: outputs as set, inputs from the board.
    bool High(const Port& port, uint16_t pin) const {
        switch (pin) {
        case 3:
            return port.breaking;
        case 4:
            return (port.modem & TIOCM_DTR) != 0;
        case 7:
            return (port.modem & TIOCM_RTS) != 0;
        default:
            break;
        }
        const auto& in = wiring.Pin(Line::DataIn);
        return in && in->pin == pin ? port.chip.DataLine() != in->inverted : false;
    }
    bool Active(const Port& port, Line line) const {
        const auto& pin = wiring.Pin(line);
        return pin && High(port, pin->pin) != pin->inverted;
    }
    void Feed(Port& port) {
        const bool open = port.fd >= 0;
        bool supply = open;
        if (!wiring.supplyFromPort && (wiring.Has(Line::Vdd) || wiring.Has(Line::Run))) {
            supply = (!wiring.Has(Line::Vdd) || Active(port, Line::Vdd)) &&
                     (!wiring.Has(Line::Run) || Active(port, Line::Run));
        }
        const bool pullsLow = open && !Active(port, Line::DataOut); // data out high releases it
        port.chip.SetLines(supply, open && Active(port, Line::Vpp), Active(port, Line::Clock),
                           pullsLow);
    }
    int Inputs(const Port& port) const {
        int bits = port.modem & (TIOCM_DTR | TIOCM_RTS);
        const std::pair<uint16_t, int> inputs[] = {
            {8, TIOCM_CTS}, {6, TIOCM_DSR}, {1, TIOCM_CAR}, {9, TIOCM_RNG}};
        for (const auto& [pin, bit] : inputs) {
            bits |= High(port, pin) ? bit : 0;
        }
        return bits;
    }
};

Ports& ThePorts() {
    static Ports* ports = new Ports; // lives to the end: descriptors close at exit
    return *ports;
}

Port* ByFd(Ports& p, int fd) {
    for (auto& port : p.ports) {
        if (fd >= 0 && port->fd == fd) {
            return port.get();
        }
    }
    return nullptr;
}

int Fail(int error) {
    errno = error;
    return -1;
}

std::string FileOf(const Port& port, const char* suffix) {
    const std::string state = StateFile(port.name);
    return state.empty() ? state : state.substr(0, state.size() - 4) + suffix;
}

} // namespace

bool SerialOpen(const char* path, int& result) {
    Ports& p = ThePorts();
    std::lock_guard<std::recursive_mutex> hold(p.lock);
    for (auto& port : p.ports) {
        if (std::strcmp(path, port->path) != 0) {
            continue;
        }
        if (p.fault == "eacces") {
            result = Fail(EACCES);
        } else if (p.fault == "ebusy" || port->fd >= 0) {
            result = Fail(EBUSY);
        } else {
            result = reinterpret_cast<int (*)(const char*, int, ...)>(dlsym(RTLD_NEXT, "open"))(
                "/dev/null", O_RDWR | O_CLOEXEC);
            port->fd = result;
            if (!port->loaded) {
                port->loaded = true;
                LoadChip(StateFile(port->name), port->chip);
            }
            p.Feed(*port);
        }
        return true;
    }
    return false;
}

bool SerialIoctl(int fd, unsigned long request, void* argument, int& result) {
    Ports& p = ThePorts();
    std::lock_guard<std::recursive_mutex> hold(p.lock);
    Port* port = ByFd(p, fd);
    if (port == nullptr) {
        return false;
    }
    if (p.failAfter == 0) {
        result = Fail(EIO);
        return true;
    }
    if (p.failAfter > 0) {
        --p.failAfter;
    }
    result = 0;
    int* bits = static_cast<int*>(argument);
    switch (request) {
    case TIOCEXCL:
        return true;
    case TIOCMGET:
        *bits = p.Inputs(*port);
        return true;
    case TIOCMSET:
        port->modem = *bits & (TIOCM_DTR | TIOCM_RTS);
        break;
    case TIOCMBIS:
        port->modem |= *bits & (TIOCM_DTR | TIOCM_RTS);
        break;
    case TIOCMBIC:
        port->modem &= ~(*bits & (TIOCM_DTR | TIOCM_RTS));
        break;
    case TIOCSBRK:
        port->breaking = true;
        break;
    case TIOCCBRK:
        port->breaking = false;
        break;
    default:
        Reject("a serial-port request Korvex has no business making", request);
    }
    ++port->changes;
    p.Feed(*port);
    return true;
}

void SerialClose(int fd) {
    Ports& p = ThePorts();
    std::lock_guard<std::recursive_mutex> hold(p.lock);
    Port* port = ByFd(p, fd);
    if (port == nullptr) {
        return;
    }
    port->fd = -1;
    p.Feed(*port);
    SaveChip(StateFile(port->name), port->chip);
    if (const std::string changes = FileOf(*port, ".changes"); !changes.empty()) {
        std::ofstream(changes, std::ios::trunc) << port->changes << "\n";
    }
}

} // namespace korvex::standin
