// SPDX-License-Identifier: GPL-3.0-or-later
// Opens /dev/parport0, claims it and makes one ioctl request given in
// hexadecimal; or, with "gpio" first, opens /dev/gpiochip0 and makes the
// request there. With the kernel stand-in loaded, a request Korvex must not
// make ends the probe with the stand-in's status 97.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const bool gpio = argc == 3 && std::strcmp(argv[1], "gpio") == 0;
    if (argc != 2 && !gpio) {
        std::fprintf(stderr, "usage: standin-probe [gpio] REQUEST\n");
        return 2;
    }
    const int fd = open(gpio ? "/dev/gpiochip0" : "/dev/parport0", O_RDWR | O_CLOEXEC);
    if (fd < 0 || (!gpio && ioctl(fd, PPCLAIM) != 0)) {
        return 3;
    }
    unsigned char argument[1024] = {}; // large enough for any request's argument
    const int result = ioctl(fd, std::strtoul(argv[argc - 1], nullptr, 16), argument);
    close(fd);
    return result == 0 ? 0 : 1;
}
