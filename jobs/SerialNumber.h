// SPDX-License-Identifier: GPL-3.0-or-later
// A serial number written into each chip, as the scheme of comma-separated
// settings says (korvex-cli --serial):
//   eeprom=ADDR   into the data EEPROM, from byte ADDR; or
//   retlw=ADDR    into program memory from word ADDR, one RETLW k (34kkH) a byte,
//                 for a table the firmware reads with a computed call
//   format=F      le or be (binary, least or most significant byte first), bcd
//                 (two decimal digits a byte, most significant first) or ascii
//                 (one decimal digit a byte, most significant first); default le
//   bytes=N       how many bytes (default 4; 1 to 8)
//   start=N       the first number of the series (default 1)
//   step=N        the step from one number to the next (default 1)
//   series=NAME   the series the numbers count in (default "serial")
// ADDR is decimal, or hexadecimal as 0x10 or 10H.
#pragma once

#include "ChipImage.h"
#include "DeviceImage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::jobs {

struct SerialScheme {
    enum class Place : uint8_t { Eeprom, Retlw };
    enum class Format : uint8_t { Le, Be, Bcd, Ascii };
    Place place = Place::Eeprom;
    uint16_t address = 0;
    Format format = Format::Le;
    uint8_t bytes = 4;
    int64_t start = 1;
    bool startGiven = false; // start= on the command line, not the default
    int64_t step = 1;
    std::string series = "serial";
};

std::optional<SerialScheme> ParseSerialScheme(const std::string& text, std::string& error);

// The largest number the place holds.
int64_t LargestSerial(const SerialScheme& scheme);

// The number's bytes in the order they are placed.
std::vector<uint8_t> SerialBytes(const SerialScheme& scheme, int64_t number);

// Why the place does not fit the device; empty when it does.
std::string SerialPlaceError(const SerialScheme& scheme, const Device& device);

// The word addresses (as a file gives them) the number takes.
std::vector<uint16_t> SerialCells(const SerialScheme& scheme, const Device& device);

// The image with the number in its place; the file's cells there are replaced.
DeviceImage WithSerial(const DeviceImage& image, const SerialScheme& scheme, const Device& device,
                       int64_t number);

// The number a chip holds in the place, or nothing where its bytes are not
// one the format writes.
std::optional<int64_t> SerialIn(const ChipImage& chip, const SerialScheme& scheme);

} // namespace korvex::jobs
