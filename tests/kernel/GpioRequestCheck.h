// SPDX-License-Identifier: GPL-3.0-or-later
// The check both of linux/gpio.h's interfaces make of an ioctl request: its
// type, its number in the interface's table, the direction and size the
// kernel gives that number, and the descriptor it is made on (a chip's or a
// line request's). Anything else is rejected, as the kernel refuses it.
#pragma once

#include "GpioMachine.h"

#include <cstdint>
#include <sys/ioctl.h>

namespace korvex::standin {

// The descriptor a request is made on.
enum class On : uint8_t { Chip, Request };

// The table's entry for `request` made on `on`, or null where the number is
// none of the table's. Each entry has number, direction, size and on.
template <typename Entry, std::size_t N>
const Entry* CheckRequest(const Entry (&table)[N], unsigned long request, On on) {
    if (_IOC_TYPE(request) != 0xB4) {
        GpioReject("not a GPIO request", request);
    }
    for (const Entry& r : table) {
        if (_IOC_NR(request) == r.number) {
            if (_IOC_DIR(request) != r.direction || _IOC_SIZE(request) != r.size) {
                GpioReject("a GPIO request with the wrong direction or size", request);
            }
            if (r.on != on) {
                GpioReject(on == On::Chip ? "a line request's ioctl on the chip"
                                          : "a chip's ioctl on a line request",
                           request);
            }
            return &r;
        }
    }
    return nullptr;
}

} // namespace korvex::standin
