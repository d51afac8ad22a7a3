// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel stand-in's GPIO chips (GpioStandIn.cpp), as the two interfaces
// of linux/gpio.h see them (GpioUapiV1.cpp, GpioUapiV2.cpp): the machine's
// chips and their lines, the requests that hold lines, and the board on one
// chip's lines with a simulated chip behind it. Everything here is under the
// machine's lock.
#pragma once

#include "Adapter.h"
#include "SimulatedChip.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korvex::standin {

struct GpioLineState {
    int request = -1; // the request descriptor that holds it
    bool output = false;
    uint8_t value = 0;
    std::string consumer;
};

struct GpioChipModel {
    std::string name;  // "gpiochip4"
    std::string label; // "pinctrl-rp1"
    std::vector<std::string> lineNames;
    std::vector<GpioLineState> lines;
};

// What the program asked of the board's chip, for the tests that count it.
struct GpioCounts {
    long lineRequests = 0; // requests (descriptors) made
    long sets = 0;         // value sets
    long configs = 0;      // direction changes
    long gets = 0;         // value reads
    long clocks = 0;       // rising clock edges the target saw
};

struct GpioMachine {
    std::recursive_mutex lock;
    std::vector<GpioChipModel> chips;
    std::size_t boardChip = 0;
    std::map<int, std::size_t> chipFds;            // descriptor -> chip
    std::map<int, std::vector<unsigned>> requests; // descriptor -> its lines, in order
    std::string fault;
    std::optional<unsigned> held; // a line of the board's chip held by another
    long sigintAfter = -1;
    int uapi = 1; // the interface it answers
    bool loaded = false;
    Adapter wiring;
    sim::SimulatedChip target;
    std::string seen; // what the target saw, a line at each change
    std::string last;
    bool clockWas = false;
    GpioCounts counts;

    GpioChipModel& Board() { return chips[boardChip]; }
    // The chip a request descriptor's lines are on: always the board's here.
    std::size_t ChipOfRequest(int fd) const;
    // A new request's lines are taken (the consumer given), as the kernel does.
    int NewRequest(std::size_t chip, const std::vector<unsigned>& offsets,
                   const std::vector<bool>& outputs, const std::vector<uint8_t>& values,
                   const std::string& consumer);
    // The board: what the target sees of the lines as they are now.
    void Feed();
    // What a line of the board's chip reads: data-in the board's data line.
    uint8_t Level(unsigned offset) const;
    // A set or a direction change: SIGINT after as many as the fault allows.
    void CountSet();
    // The consumer a line's info shows: its request's, or the holder's.
    std::string Consumer(std::size_t chip, unsigned offset) const;
    bool Used(std::size_t chip, unsigned offset) const;
};

int GpioFail(int error);
void GpioCopyName(char* to, const std::string& from);
[[noreturn]] void GpioReject(const char* what, unsigned long request);

// Each interface's ioctls: true when it answered `request` on `fd` (a chip's
// or a request's descriptor), with the call's result in `result`.
bool GpioUapiV1(GpioMachine& m, int fd, unsigned long request, void* argument, int& result);
bool GpioUapiV2(GpioMachine& m, int fd, unsigned long request, void* argument, int& result);

} // namespace korvex::standin
