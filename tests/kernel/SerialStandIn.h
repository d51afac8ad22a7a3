// SPDX-License-Identifier: GPL-3.0-or-later
// The kernel stand-in's serial ports: /dev/ttyS0 and /dev/ttyUSB0 answer the
// modem-line ioctls with a serial programmer's board on their lines and a
// simulated chip behind it (SerialStandIn.cpp).
#pragma once

namespace korvex::standin {

// Each returns true when the path or descriptor is a serial port's, with the
// call's result in `result` (and errno set where it failed).
bool SerialOpen(const char* path, int& result);
bool SerialIoctl(int fd, unsigned long request, void* argument, int& result);
// Before a descriptor is closed: the port's chip saved.
void SerialClose(int fd);

} // namespace korvex::standin
