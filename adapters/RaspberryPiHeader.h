// SPDX-License-Identifier: GPL-3.0-or-later
// The 40-pin header of a Raspberry Pi (the B+ and every model since): which
// header pin each GPIO line of the header's chip reaches, so that the line
// test and the doctor can name the pin a probe goes on.
//
// The header's chip is known by its label, as the kernel's pin controller
// driver gives it:
//   pinctrl-bcm2835  Raspberry Pi 1 B+, 2, 3 and Zero (BCM2835/6/7)
//   pinctrl-bcm2711  Raspberry Pi 4, 400 and CM4 (58 lines; gpiodetect shows
//                    "gpiochip0 [pinctrl-bcm2711] (58 lines)")
//   pinctrl-rp1      Raspberry Pi 5, whose header is on the RP1 I/O controller
//                    (54 lines): gpiochip4 on the first kernels, behind the
//                    SoC's four gpio-brcmstb chips; gpiochip0 since Raspberry
//                    Pi's kernels renumbered them in 2024, with gpiochip4 left
//                    as a link (raspberrypi/linux pull request 6144).
// On all three, line N is the SoC's GPIO N (BCMn numbering), and GPIO 0-27 are
// on the header.
//
// Sources: Raspberry Pi Ltd, "GPIO Usage on Raspberry Pi Devices" (white
// paper: the gpiodetect listings of a Pi 4 and a Pi 5); the 40-pin header's
// pinout in Raspberry Pi's documentation ("GPIO and the 40-pin header"), which
// pinout.xyz repeats; the gpio-line-names of bcm2711-rpi-4-b.dts and
// bcm2712-rpi-5-b.dts in Raspberry Pi's kernel (the lines' names, which differ
// between the two and between kernels: SDA1 on a Pi 4 is GPIO2 on a Pi 5).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvex {

// Whether a chip of that label carries a Raspberry Pi's 40-pin header.
bool IsRaspberryPiHeaderChip(std::string_view label);
// The header pin (1-40) that line `offset` of the header's chip reaches;
// nothing for a line that is not on the header or a chip that is not its.
std::optional<int> RaspberryPiHeaderPin(std::string_view label, uint16_t offset);

} // namespace korvex
