// SPDX-License-Identifier: GPL-3.0-or-later
#include "IntelHexReader.h"
#include "HexText.h"

#include <cstdio>
#include <vector>

namespace korvex {

namespace {

constexpr uint8_t kData = 0x00;
constexpr uint8_t kEnd = 0x01;
constexpr uint8_t kSegmentBase = 0x02;
constexpr uint8_t kSegmentStart = 0x03;
constexpr uint8_t kLinearBase = 0x04;
constexpr uint8_t kLinearStart = 0x05;

int Digit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// A character as a message shows it: printable as itself, anything else by code.
std::string Shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7F) {
        return std::string("'") + c + "'";
    }
    return "the byte " + HexH(u, 2);
}

struct Line {
    std::string_view text;
    int32_t number;
};

// The text's lines, each without its line end; a Ctrl-Z ends the text.
std::vector<Line> SplitLines(std::string_view text) {
    if (const auto z = text.find('\x1A'); z != std::string_view::npos) {
        text = text.substr(0, z);
    }
    std::vector<Line> lines;
    int32_t number = 1;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\r' || text[i] == '\n') {
            if (i > start || i < text.size()) {
                lines.push_back({text.substr(start, i - start), number});
            }
            if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i; // CR LF is one line end
            }
            ++number;
            start = i + 1;
        }
    }
    return lines;
}

HexReading Fail(int32_t line, std::string what) {
    return {std::nullopt, {line, std::move(what)}, {}};
}

// A line of text as a note quotes it: at most 40 characters, anything that is
// not printable ASCII as '?'.
std::string Quoted(std::string_view text) {
    constexpr std::size_t kLongest = 40;
    std::string quoted;
    for (std::size_t i = 0; i < text.size() && i < kLongest; ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        quoted += u >= 0x20 && u < 0x7F ? text[i] : '?';
    }
    return "\"" + quoted + (text.size() > kLongest ? "...\"" : "\"");
}

} // namespace

std::string HexError::Text() const {
    return line > 0 ? "line " + std::to_string(line) + ": " + what : what;
}

HexReading ReadIntelHex(std::string_view text) {
    if (text.size() > kLargestHexFile) {
        return Fail(0, "larger than " + std::to_string(kLargestHexFile >> 20) +
                           " MiB: no chip's image comes near that");
    }
    HexData data;
    uint32_t base = 0;
    bool ended = false;
    bool anyRecord = false;
    int32_t textAfterEnd = 0; // lines of it
    std::string firstAfterEnd;
    for (const Line& line : SplitLines(text)) {
        std::string_view record = line.text;
        while (!record.empty() && (record.back() == ' ' || record.back() == '\t')) {
            record.remove_suffix(1);
        }
        if (record.empty()) {
            continue;
        }
        if (ended) {
            if (record.front() == ':') {
                return Fail(line.number, "a record after the end-of-file record");
            }
            if (textAfterEnd++ == 0) {
                firstAfterEnd = "line " + std::to_string(line.number) + ", " + Quoted(record);
            }
            continue;
        }
        if (record.front() != ':') {
            return Fail(line.number, "not an Intel HEX record: it starts with " +
                                         Shown(record.front()) + ", not ':'");
        }
        anyRecord = true;
        std::vector<uint8_t> bytes;
        for (std::size_t i = 1; i < record.size(); i += 2) {
            const int high = Digit(record[i]);
            const int low = i + 1 < record.size() ? Digit(record[i + 1]) : 0;
            if (high < 0 || low < 0) {
                const char bad = high < 0 ? record[i] : record[i + 1];
                return Fail(line.number, Shown(bad) + " is not a hexadecimal digit");
            }
            if (i + 1 >= record.size()) {
                return Fail(line.number, "an odd number of hexadecimal digits");
            }
            bytes.push_back(static_cast<uint8_t>(high * 16 + low));
        }
        if (bytes.size() < 5 || bytes.size() != 5U + bytes[0]) {
            const std::size_t wanted = bytes.empty() ? 5 : 5U + bytes[0];
            return Fail(line.number,
                        "the record is cut short or too long: " + std::to_string(bytes.size()) +
                            " bytes, " + std::to_string(wanted) + " expected");
        }
        unsigned sum = 0;
        for (uint8_t b : bytes) {
            sum += b;
        }
        if ((sum & 0xFFU) != 0) {
            const unsigned wanted = (0x100U - ((sum - bytes.back()) & 0xFFU)) & 0xFFU;
            return Fail(line.number, "checksum " + HexH(bytes.back(), 2) +
                                         " does not match: " + HexH(wanted, 2) + " expected");
        }
        const uint8_t count = bytes[0];
        const auto address = static_cast<uint16_t>(bytes[1] * 256 + bytes[2]);
        const uint8_t type = bytes[3];
        const uint8_t* payload = bytes.data() + 4;
        switch (type) {
        case kData:
            for (uint8_t i = 0; i < count; ++i) {
                // The offset wraps within its 64 KiB window, as the format defines.
                const uint32_t at = base + static_cast<uint16_t>(address + i);
                const auto [it, added] =
                    data.bytes.try_emplace(at, HexByte{payload[i], line.number});
                if (!added && it->second.value != payload[i]) {
                    return Fail(line.number, "byte address " + HexH(at, 4) + " given again as " +
                                                 HexH(payload[i], 2) + " (line " +
                                                 std::to_string(it->second.line) + " gave " +
                                                 HexH(it->second.value, 2) + ")");
                }
            }
            break;
        case kEnd:
            if (count != 0) {
                return Fail(line.number, "an end-of-file record with data");
            }
            ended = true;
            break;
        case kSegmentBase:
        case kLinearBase:
            if (count != 2) {
                return Fail(line.number, "an extended address record needs 2 bytes of data");
            }
            base = type == kLinearBase ? static_cast<uint32_t>(payload[0] * 256 + payload[1]) << 16
                                       : static_cast<uint32_t>(payload[0] * 256 + payload[1]) << 4;
            break;
        case kSegmentStart:
        case kLinearStart:
            break; // a start address: nothing for a chip
        default:
            return Fail(line.number, "unknown record type " + HexH(type, 2));
        }
    }
    if (!anyRecord) {
        return Fail(0, "no Intel HEX records (the file is empty)");
    }
    if (!ended) {
        return Fail(0, "no end-of-file record (:00000001FF): the file may be cut short");
    }
    HexReading reading{std::move(data), {}, {}};
    if (textAfterEnd > 0) {
        reading.notes.push_back(
            std::to_string(textAfterEnd) + (textAfterEnd == 1 ? " line" : " lines") +
            " of text after the end-of-file record, not records, passed over (the first: " +
            firstAfterEnd + ")");
    }
    return reading;
}

} // namespace korvex
