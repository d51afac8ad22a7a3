// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel stand-in's GPIO chip: /dev/gpiochip0 as the kernel's GPIO
// character device answers libgpiod 1.6 (the first interface of linux/gpio.h),
// with a board on its lines and a simulated chip behind it (GpioStandIn.cpp).
#pragma once

#include <sys/stat.h>

namespace korvex::standin {

// Each returns true when the path or descriptor is the GPIO chip's, with the
// call's result in `result` (and errno set where it failed).
bool GpioOpen(const char* path, int& result);
bool GpioIoctl(int fd, unsigned long request, void* argument, int& result);
bool GpioStat(const char* path, struct stat* info, int& result);
bool GpioAccess(const char* path, int& result);
// Before a descriptor is closed: a request's lines are given back, the chip's
// memories saved when the chip itself is closed.
void GpioClose(int fd);
// The fault of the stand-in (KORVEX_STANDIN_FAULT) changed.
void GpioFault(const char* fault);

} // namespace korvex::standin
