// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for libftdi1, loaded with LD_PRELOAD in place of the library (or
// linked as it): it answers the calls Korvex makes of an FTDI chip with a chip
// of its own in synchronous bit-bang mode, a board on its D0-D7 (FtdiBoard.h)
// and a simulated PIC behind the board, and it costs what a USB link costs.
//
// The cost: each transfer (one chunk of a write, of the chunk size the program
// set, 4096 bytes as libftdi's default) waits the USB's latency, 1 ms by
// default, then its bytes go out at the bit-bang byte rate the program set;
// the samples of a write come back with it. The stand-in really takes that
// time (it sleeps until the chip's clock), so that a benchmark sees it, and
// the simulated chip keeps its time on that clock: a wait made of idle bytes
// is as long as its bytes, and a sleep of the program between transfers as
// long as it really was. Every transfer is counted.
//
// What it checks: the calls come in their order (a context, an opened chip,
// synchronous bit-bang mode before any data), a read asks no more than the
// writes before it sampled, nothing is left unread when a write starts. A call
// out of order ends the program with status 97 and a line on standard error.
//
// Set by the environment:
//   KORVEX_FTDI_TYPE     the chip: R (FT232R, the default), 232H, 2232H, 4232H, 230X, BM
//   KORVEX_FTDI_SERIAL   its serial number (KX000001 by default)
//   KORVEX_FTDI_ADAPTER  the board's wiring: a built-in FTDI adapter's name or
//                        an adapter file of D0-D7 pins (ft232r by default)
//   KORVEX_FTDI_LATENCY_US  the latency of a transfer (1000 by default)
//   KORVEX_FTDI_FAULT    absent (no chip on USB), eacces (no permission to
//                        open it), busy (another program has claimed it),
//                        unplug:N (the chip goes after N more transfers)
//   KORVEX_FTDI_REPORT   a file that gets the counts when the chip is closed:
//                        "transfers N", "bytes N", "clocks N", "microseconds N"
//                        (the chip's time from open to close), "cut-short N" and
//                        "unknown-commands N" (the chip's protocol faults)
//   KORVEX_STANDIN_DIR   the chip's memories are loaded from DIR/ftdi.hex and
//                        saved there when the chip is closed
#include "AdapterChoice.h"
#include "FtdiBoard.h"
#include "SimulatedChip.h"
#include "StandInChipFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <deque>
#include <fstream>
#include <ftdi.h>
#include <memory>
#include <mutex>
#include <string>
#include <unistd.h>

namespace {

using namespace korvex;

constexpr int kDefaultChunk = 4096;

struct ChipType {
    const char* name;
    ftdi_chip_type type;
    int product;
    int channels;
};
constexpr ChipType kTypes[] = {
    {"R", TYPE_R, 0x6001, 1},         {"232H", TYPE_232H, 0x6014, 1},
    {"2232H", TYPE_2232H, 0x6010, 2}, {"4232H", TYPE_4232H, 0x6011, 4},
    {"230X", TYPE_230X, 0x6015, 1},   {"BM", TYPE_BM, 0x6001, 1},
};

std::string Env(const char* name, const char* otherwise) {
    const char* value = std::getenv(name);
    return value != nullptr && value[0] != '\0' ? value : otherwise;
}

[[noreturn]] void Reject(const char* what) {
    std::fprintf(stderr, "ftdi stand-in: %s\n", what);
    std::fflush(stderr);
    _exit(97);
}

uint64_t RealNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1'000'000'000ULL +
           static_cast<uint64_t>(now.tv_nsec);
}

void SleepUntil(uint64_t ns) {
    timespec at{static_cast<time_t>(ns / 1'000'000'000ULL),
                static_cast<long>(ns % 1'000'000'000ULL)};
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, nullptr) == EINTR) {
    }
}

const ChipType& TheType() {
    const std::string name = Env("KORVEX_FTDI_TYPE", "R");
    for (const ChipType& type : kTypes) {
        if (name == type.name) {
            return type;
        }
    }
    std::fprintf(stderr, "ftdi stand-in: unknown KORVEX_FTDI_TYPE %s\n", name.c_str());
    std::_Exit(98);
}

Adapter BoardWiring() {
    const tools::AdapterChoice choice =
        tools::ChooseAdapter(Env("KORVEX_FTDI_ADAPTER", "ft232r"), PortKind::Ftdi);
    if (!choice.adapter) {
        std::fprintf(stderr, "ftdi stand-in: the board's adapter: %s\n", choice.error.c_str());
        std::_Exit(98);
    }
    return *choice.adapter;
}

// One context: the FTDI chip it opened, its board and its target.
struct StandIn {
    ftdi_context context{}; // first: the program holds a pointer to it
    std::mutex lock;
    bool open = false;
    bool syncBitBang = false;
    int interface = INTERFACE_A;
    int rate = 0;
    int chunk = kDefaultChunk;
    const char* error = "";
    std::deque<uint8_t> samples; // sampled, not yet read
    sim::SimulatedChip target;
    standin::FtdiBoard board{BoardWiring(), target};
    uint64_t latencyNs =
        std::strtoull(Env("KORVEX_FTDI_LATENCY_US", "1000").c_str(), nullptr, 10) * 1000;
    long unplugAfter = -1;
    uint64_t startNs = 0;
    uint64_t chipNs = 0; // the chip's clock
    uint64_t transfers = 0;
    uint64_t bytes = 0;
    uint64_t clocks = 0;
    bool clockHigh = false;

    StandIn() {
        const std::string fault = Env("KORVEX_FTDI_FAULT", "");
        if (fault.rfind("unplug:", 0) == 0) {
            unplugAfter = std::atol(fault.c_str() + 7);
        }
    }
};

StandIn& Of(ftdi_context* ftdi) {
    if (ftdi == nullptr) {
        Reject("a call without a context");
    }
    return *reinterpret_cast<StandIn*>(ftdi);
}

int Fail(StandIn& s, int code, const char* error) {
    s.error = error;
    return code;
}

void Report(const StandIn& s) {
    const std::string path = Env("KORVEX_FTDI_REPORT", "");
    if (path.empty()) {
        return;
    }
    std::ofstream out(path, std::ios::trunc);
    out << "transfers " << s.transfers << "\nbytes " << s.bytes << "\nclocks " << s.clocks
        << "\nmicroseconds " << (s.chipNs - s.startNs) / 1000 << "\ncut-short "
        << s.target.Faults().cutShort << "\nunknown-commands " << s.target.Faults().unknownCommands
        << "\n";
}

void Close(StandIn& s) {
    if (!s.open) {
        return;
    }
    s.open = false;
    standin::SaveChip(standin::StateFile("ftdi"), s.target);
    Report(s);
}

// One write: each chunk a transfer, its latency, then its bytes at the rate.
int Write(StandIn& s, const unsigned char* buf, int size) {
    if (!s.open || !s.syncBitBang || s.rate <= 0) {
        Reject("data written before the chip is open in synchronous bit-bang mode at a rate");
    }
    if (!s.samples.empty()) {
        Reject("a write while the samples of the one before are still unread");
    }
    const uint64_t byteNs = 1'000'000'000ULL / static_cast<uint64_t>(s.rate);
    for (int done = 0; done < size;) {
        if (s.unplugAfter == 0) {
            return Fail(s, -1, "usb bulk write failed");
        }
        if (s.unplugAfter > 0) {
            --s.unplugAfter;
        }
        const int n = std::min(s.chunk, size - done);
        ++s.transfers;
        s.chipNs = std::max(s.chipNs, RealNs()) + s.latencyNs;
        for (int i = 0; i < n; ++i) {
            const uint8_t byte = buf[done + i];
            s.samples.push_back(s.board.Sample()); // read before the byte is set
            s.board.Apply(byte, s.chipNs);
            const bool high = s.target.Clock();
            if (high && !s.clockHigh) {
                ++s.clocks;
            }
            s.clockHigh = high;
            s.chipNs += byteNs;
        }
        s.bytes += static_cast<uint64_t>(n);
        done += n;
        SleepUntil(s.chipNs);
    }
    return size;
}

} // namespace

extern "C" {

ftdi_context* ftdi_new(void) {
    auto* s = new StandIn;
    s->context.type = TYPE_R;
    return &s->context;
}

void ftdi_free(ftdi_context* ftdi) {
    if (ftdi == nullptr) {
        return;
    }
    StandIn* s = &Of(ftdi);
    Close(*s);
    delete s;
}

int ftdi_set_interface(ftdi_context* ftdi, enum ftdi_interface interface) {
    StandIn& s = Of(ftdi);
    if (s.open) {
        Reject("the interface chosen after the chip was opened");
    }
    s.interface = interface == INTERFACE_ANY ? INTERFACE_A : interface;
    return 0;
}

int ftdi_usb_open_desc(ftdi_context* ftdi, int vendor, int product, const char* description,
                       const char* serial) {
    StandIn& s = Of(ftdi);
    std::lock_guard<std::mutex> hold(s.lock);
    if (s.open) {
        Reject("a chip opened twice");
    }
    const ChipType& type = TheType();
    const std::string fault = Env("KORVEX_FTDI_FAULT", "");
    const std::string own = Env("KORVEX_FTDI_SERIAL", "KX000001");
    if (fault == "absent" || vendor != 0x0403 || product != type.product ||
        (description != nullptr && description[0] != '\0') ||
        (serial != nullptr && own != serial)) {
        return Fail(s, -3, "device not found");
    }
    if (fault == "eacces") {
        errno = EACCES;
        return Fail(s, -4, "usb_open() failed");
    }
    if (fault == "busy" || s.interface - INTERFACE_A >= type.channels) {
        return Fail(s, -5,
                    "unable to claim usb device. Make sure the default FTDI driver is not "
                    "in use");
    }
    s.open = true;
    s.context.type = type.type;
    s.startNs = RealNs();
    s.chipNs = s.startNs;
    standin::LoadChip(standin::StateFile("ftdi"), s.target);
    return 0;
}

int ftdi_usb_close(ftdi_context* ftdi) {
    StandIn& s = Of(ftdi);
    std::lock_guard<std::mutex> hold(s.lock);
    Close(s);
    return 0;
}

const char* ftdi_get_error_string(ftdi_context* ftdi) {
    return Of(ftdi).error;
}

int ftdi_set_bitmode(ftdi_context* ftdi, unsigned char bitmask, unsigned char mode) {
    StandIn& s = Of(ftdi);
    std::lock_guard<std::mutex> hold(s.lock);
    if (!s.open) {
        Reject("a bit mode set before the chip is open");
    }
    if (mode != BITMODE_SYNCBB && mode != BITMODE_RESET) {
        Reject("a bit mode Korvex has no business setting");
    }
    if (!s.samples.empty()) {
        Reject("the bit mode changed while samples are unread");
    }
    s.syncBitBang = mode == BITMODE_SYNCBB;
    s.board.SetOutputs(s.syncBitBang ? bitmask : 0);
    return 0;
}

int ftdi_set_baudrate(ftdi_context* ftdi, int baudrate) {
    StandIn& s = Of(ftdi);
    if (!s.open || !s.syncBitBang) {
        Reject("a rate set before the chip is open in bit-bang mode");
    }
    if (baudrate <= 0) {
        return Fail(s, -1, "invalid baudrate");
    }
    s.rate = baudrate;
    return 0;
}

int ftdi_set_latency_timer(ftdi_context* ftdi, unsigned char latency) {
    StandIn& s = Of(ftdi);
    if (!s.open || latency < 1) {
        Reject("a latency timer set before the chip is open, or to 0");
    }
    return 0;
}

int ftdi_write_data_set_chunksize(ftdi_context* ftdi, unsigned int chunksize) {
    StandIn& s = Of(ftdi);
    s.chunk = static_cast<int>(chunksize);
    return chunksize > 0 ? 0 : -1;
}

int ftdi_read_data_set_chunksize(ftdi_context* ftdi, unsigned int chunksize) {
    Of(ftdi);
    return chunksize > 0 ? 0 : -1;
}

int ftdi_tcioflush(ftdi_context* ftdi) {
    StandIn& s = Of(ftdi);
    if (!s.open) {
        Reject("a flush before the chip is open");
    }
    s.samples.clear();
    return 0;
}

ftdi_transfer_control* ftdi_write_data_submit(ftdi_context* ftdi, unsigned char* buf, int size) {
    StandIn& s = Of(ftdi);
    std::lock_guard<std::mutex> hold(s.lock);
    auto* tc = new ftdi_transfer_control{};
    tc->ftdi = ftdi;
    tc->buf = nullptr; // a write: done at once
    tc->size = Write(s, buf, size);
    tc->completed = 1;
    return tc;
}

ftdi_transfer_control* ftdi_read_data_submit(ftdi_context* ftdi, unsigned char* buf, int size) {
    Of(ftdi);
    auto* tc = new ftdi_transfer_control{};
    tc->ftdi = ftdi;
    tc->buf = buf;
    tc->size = size;
    return tc;
}

int ftdi_transfer_data_done(ftdi_transfer_control* tc) {
    std::unique_ptr<ftdi_transfer_control> owned(tc);
    StandIn& s = Of(tc->ftdi);
    std::lock_guard<std::mutex> hold(s.lock);
    if (tc->buf == nullptr) {
        return tc->size;
    }
    if (static_cast<std::size_t>(tc->size) > s.samples.size()) {
        // A read of more than was written would wait for ever on a real chip.
        s.samples.clear();
        return Fail(s, -1, "usb bulk read timed out");
    }
    for (int i = 0; i < tc->size; ++i) {
        tc->buf[i] = s.samples.front();
        s.samples.pop_front();
    }
    return tc->size;
}

} // extern "C"
