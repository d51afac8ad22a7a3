// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel stand-in's GPIO chips: /dev/gpiochipN as the kernel's GPIO
// character device answers libgpiod, in the interface of linux/gpio.h that the
// build's libgpiod uses (the first for 1.6, the second for 2), with a board on
// one chip's lines and a simulated chip behind it (GpioStandIn.cpp).
#pragma once

#include <glob.h>
#include <sys/stat.h>

namespace korvex::standin {

// Each returns true when the path or descriptor is the GPIO chips', with the
// call's result in `result` (and errno set where it failed).
bool GpioOpen(const char* path, int& result);
bool GpioIoctl(int fd, unsigned long request, void* argument, int& result);
bool GpioStat(const char* path, struct stat* info, int& result);
bool GpioAccess(const char* path, int& result);
// libgpiod 2 checks that a chip's sysfs subsystem is /sys/bus/gpio.
bool GpioRealpath(const char* path, char* resolved, char*& result);
// Korvex lists the chips with glob("/dev/gpiochip*").
bool GpioGlob(const char* pattern, glob_t* found, int& result);
// Before a descriptor is closed: a request's lines are given back, the chip's
// memories saved when the board's chip is closed.
void GpioClose(int fd);
// The fault of the stand-in (KORVEX_STANDIN_FAULT) changed.
void GpioFault(const char* fault);

} // namespace korvex::standin
