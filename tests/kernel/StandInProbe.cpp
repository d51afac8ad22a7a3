// SPDX-License-Identifier: GPL-3.0-or-later
// Opens /dev/parport0, claims it and makes one ioctl request given in
// hexadecimal: with the kernel stand-in loaded, a request Korvex must not make
// ends the probe with the stand-in's status 97.
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: standin-probe REQUEST\n");
        return 2;
    }
    const int fd = open("/dev/parport0", O_RDWR);
    if (fd < 0 || ioctl(fd, PPCLAIM) != 0) {
        return 3;
    }
    unsigned char byte = 0;
    const int result = ioctl(fd, std::strtoul(argv[1], nullptr, 16), &byte);
    close(fd);
    return result == 0 ? 0 : 1;
}
