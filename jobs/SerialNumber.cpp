// SPDX-License-Identifier: GPL-3.0-or-later
#include "SerialNumber.h"

#include "HexText.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <limits>

namespace korvex::jobs {

namespace {

constexpr uint16_t kRetlw = 0x3400;
constexpr int kMostBytes = 8;

bool Number(const std::string& text, int64_t& value, bool allowHex) {
    if (text.empty()) {
        return false;
    }
    int base = 10;
    std::string digits = text;
    if (allowHex && digits.size() > 2 &&
        (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0)) {
        base = 16;
        digits = digits.substr(2);
    } else if (allowHex && (digits.back() == 'H' || digits.back() == 'h')) {
        base = 16;
        digits.pop_back();
    }
    if (digits.empty() ||
        digits.find_first_not_of(base == 16 ? "0123456789abcdefABCDEF" : "0123456789") !=
            std::string::npos) {
        return false;
    }
    errno = 0;
    value = std::strtoll(digits.c_str(), nullptr, base);
    return errno == 0;
}

int64_t Power(int64_t base, int exponent) {
    int64_t value = 1;
    for (int i = 0; i < exponent; ++i) {
        value *= base;
    }
    return value;
}

} // namespace

std::optional<SerialScheme> ParseSerialScheme(const std::string& text, std::string& error) {
    SerialScheme scheme;
    bool placed = false;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t end = std::min(text.find(',', at), text.size());
        const std::string item = text.substr(at, end - at);
        at = end + 1;
        const auto equals = item.find('=');
        if (equals == std::string::npos) {
            error = "\"" + item + "\" is not NAME=VALUE (eeprom=, retlw=, format=, bytes=, " +
                    "start=, step=, series=)";
            return std::nullopt;
        }
        const std::string name = item.substr(0, equals);
        const std::string value = item.substr(equals + 1);
        int64_t number = 0;
        if (name == "eeprom" || name == "retlw") {
            if (placed) {
                error = "give one place: eeprom=ADDR or retlw=ADDR";
                return std::nullopt;
            }
            if (!Number(value, number, true) || number > 0xFFFF) {
                error = name + "=" + value + ": an address is a number such as 16, 0x10 or 10H";
                return std::nullopt;
            }
            placed = true;
            scheme.place =
                name == "eeprom" ? SerialScheme::Place::Eeprom : SerialScheme::Place::Retlw;
            scheme.address = static_cast<uint16_t>(number);
        } else if (name == "format") {
            if (value == "le") {
                scheme.format = SerialScheme::Format::Le;
            } else if (value == "be") {
                scheme.format = SerialScheme::Format::Be;
            } else if (value == "bcd") {
                scheme.format = SerialScheme::Format::Bcd;
            } else if (value == "ascii") {
                scheme.format = SerialScheme::Format::Ascii;
            } else {
                error = "format=" + value + ": the format is le, be, bcd or ascii";
                return std::nullopt;
            }
        } else if (name == "bytes") {
            if (!Number(value, number, false) || number < 1 || number > kMostBytes) {
                error = "bytes=" + value + ": from 1 to 8 bytes";
                return std::nullopt;
            }
            scheme.bytes = static_cast<uint8_t>(number);
        } else if (name == "start" || name == "step") {
            if (!Number(value, number, false) || (name == "step" && number == 0)) {
                error = name + "=" + value + ": a whole number" +
                        (name == "step" ? " from 1 on" : " from 0 on");
                return std::nullopt;
            }
            (name == "start" ? scheme.start : scheme.step) = number;
            scheme.startGiven = scheme.startGiven || name == "start";
        } else if (name == "series") {
            if (value.empty() || value.size() > 64) {
                error = "series=: a name of 1 to 64 characters";
                return std::nullopt;
            }
            scheme.series = value;
        } else {
            error = "unknown setting " + name + " (eeprom=, retlw=, format=, bytes=, start=, " +
                    "step=, series=)";
            return std::nullopt;
        }
    }
    if (!placed) {
        error = "no place: give eeprom=ADDR (the data EEPROM) or retlw=ADDR (a RETLW table in "
                "program memory)";
        return std::nullopt;
    }
    if (scheme.start > LargestSerial(scheme)) {
        error = "start=" + std::to_string(scheme.start) + " does not fit in " +
                std::to_string(scheme.bytes) + " bytes of this format (at most " +
                std::to_string(LargestSerial(scheme)) + ")";
        return std::nullopt;
    }
    return scheme;
}

int64_t LargestSerial(const SerialScheme& scheme) {
    switch (scheme.format) {
    case SerialScheme::Format::Bcd:
        return Power(10, 2 * scheme.bytes) - 1;
    case SerialScheme::Format::Ascii:
        return Power(10, scheme.bytes) - 1;
    default:
        return scheme.bytes >= 8 ? std::numeric_limits<int64_t>::max()
                                 : (int64_t{1} << (8 * scheme.bytes)) - 1;
    }
}

std::vector<uint8_t> SerialBytes(const SerialScheme& scheme, int64_t number) {
    std::vector<uint8_t> bytes(scheme.bytes);
    auto value = static_cast<uint64_t>(number);
    for (int i = scheme.bytes - 1; i >= 0; --i) { // most significant first, then turned
        auto& b = bytes[static_cast<std::size_t>(i)];
        switch (scheme.format) {
        case SerialScheme::Format::Bcd:
            b = static_cast<uint8_t>((value % 10) | ((value / 10 % 10) << 4));
            value /= 100;
            break;
        case SerialScheme::Format::Ascii:
            b = static_cast<uint8_t>('0' + value % 10);
            value /= 10;
            break;
        default:
            b = static_cast<uint8_t>(value & 0xFF);
            value >>= 8;
            break;
        }
    }
    if (scheme.format == SerialScheme::Format::Le) {
        std::reverse(bytes.begin(), bytes.end());
    }
    return bytes;
}

std::string SerialPlaceError(const SerialScheme& scheme, const Device& device) {
    const uint32_t last = uint32_t{scheme.address} + scheme.bytes - 1;
    if (scheme.place == SerialScheme::Place::Eeprom) {
        if (device.eepromBytes == 0) {
            return std::string("the ") + device.name + " has no data EEPROM for the serial number";
        }
        if (last >= device.eepromBytes) {
            return "the serial number's bytes " + HexH(scheme.address, 2) + "-" + HexH(last, 2) +
                   " lie beyond the " + device.name + "'s data EEPROM (00H-" +
                   HexH(device.eepromBytes - 1U, 2) + ")";
        }
        return {};
    }
    if (last >= device.programWords) {
        return "the serial number's RETLW table " + HexH(scheme.address) + "-" + HexH(last) +
               " lies beyond the " + device.name + "'s program memory (0000H-" +
               HexH(device.programWords - 1U) + ")";
    }
    return {};
}

std::vector<uint16_t> SerialCells(const SerialScheme& scheme, const Device& device) {
    std::vector<uint16_t> cells;
    const uint16_t first = scheme.place == SerialScheme::Place::Eeprom
                               ? static_cast<uint16_t>(memory::EepromFirst(device) + scheme.address)
                               : scheme.address;
    for (uint16_t i = 0; i < scheme.bytes; ++i) {
        cells.push_back(static_cast<uint16_t>(first + i));
    }
    return cells;
}

DeviceImage WithSerial(const DeviceImage& image, const SerialScheme& scheme, const Device& device,
                       int64_t number) {
    DeviceImage with = image;
    const std::vector<uint8_t> bytes = SerialBytes(scheme, number);
    const std::vector<uint16_t> cells = SerialCells(scheme, device);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        with.cells[cells[i]] = scheme.place == SerialScheme::Place::Retlw
                                   ? static_cast<uint16_t>(kRetlw | bytes[i])
                                   : bytes[i];
    }
    return with;
}

std::optional<int64_t> SerialIn(const ChipImage& chip, const SerialScheme& scheme) {
    std::vector<uint8_t> bytes;
    for (uint16_t i = 0; i < scheme.bytes; ++i) {
        const uint32_t at = uint32_t{scheme.address} + i;
        if (scheme.place == SerialScheme::Place::Eeprom) {
            if (at >= chip.eeprom.size()) {
                return std::nullopt;
            }
            bytes.push_back(chip.eeprom[at]);
        } else {
            if (at >= chip.program.size() || (chip.program[at] & 0x3F00) != kRetlw) {
                return std::nullopt;
            }
            bytes.push_back(static_cast<uint8_t>(chip.program[at] & 0xFF));
        }
    }
    if (scheme.format == SerialScheme::Format::Le) {
        std::reverse(bytes.begin(), bytes.end());
    }
    int64_t number = 0;
    for (uint8_t b : bytes) {
        switch (scheme.format) {
        case SerialScheme::Format::Bcd:
            if ((b & 0x0F) > 9 || (b >> 4) > 9) {
                return std::nullopt;
            }
            number = number * 100 + (b >> 4) * 10 + (b & 0x0F);
            break;
        case SerialScheme::Format::Ascii:
            if (b < '0' || b > '9') {
                return std::nullopt;
            }
            number = number * 10 + (b - '0');
            break;
        default:
            number = static_cast<int64_t>((static_cast<uint64_t>(number) << 8) | b);
            break;
        }
    }
    return number;
}

} // namespace korvex::jobs
