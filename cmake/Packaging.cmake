# SPDX-License-Identifier: GPL-3.0-or-later
# The Debian package, built by `cpack -G DEB` (scripts/package).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME korvex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Korvex developers")
set(CPACK_PACKAGE_CONTACT "Korvex developers <korvex@example.org>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Korvex developers <korvex@example.org>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://korvex.example.org/")
# The dependencies come from the libraries the built programs link.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "in-circuit programmer for PIC16F87x microcontrollers on a parallel port
Korvex programs a Microchip PIC16F877 in circuit through a simple adapter on a
PC parallel port: open an Intel HEX file, press Program, and the chip is erased,
programmed, verified and released to run. korvex-cli programs, verifies, reads
and diagnoses the whole PIC16F87x family from a shell; korvex-sim shows the
window on a simulated chip; korvex-trace prints every port operation.
.
The ports are reached through the kernel's ppdev driver: a user needs only to
be a member of the lp group (sudo usermod -aG lp $USER, then log in again).
See /usr/share/doc/korvex/README.Debian.")
include(CPack)
