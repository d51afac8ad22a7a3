// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the trace lines a command is expected to put on the wire, from the
// protocol's own description: each bit is a wait of Delay x 75 units, the
// control write of the inverted bit, then clock high (0BH) and low (0AH). The
// erase, a long fixed sequence, comes from a recording.
#pragma once

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace korvex::testing {

class ExpectedWire {
public:
    ExpectedWire(uint16_t base, int32_t delay) : base_(base), delay_(delay) {}

    ExpectedWire& Data(uint8_t value) { return Out(base_, value); }
    ExpectedWire& Control(uint8_t value) { return Out(static_cast<uint16_t>(base_ + 2), value); }
    ExpectedWire& Spin(int32_t units) {
        if (units > 0) {
            lines.push_back("spin " + std::to_string(units));
        }
        return *this;
    }
    ExpectedWire& Sleep(int ms) {
        lines.push_back("sleep " + std::to_string(ms));
        return *this;
    }
    ExpectedWire& Bits(uint32_t bits, int count) {
        for (int i = 0; i < count; ++i) {
            Spin(delay_ * 75);
            Control(((bits >> i) & 1U) != 0 ? 0 : 1);
            Data(0x0B);
            Data(0x0A);
        }
        return *this;
    }
    ExpectedWire& Command(uint8_t code) { return Bits(code, 6); }
    ExpectedWire& CommandWithData(uint8_t code, uint16_t word) {
        return Bits(code, 6).Bits((static_cast<uint32_t>(word) << 1) & 0x7FFE, 16);
    }
    // Read Data from Program Memory and its 16 read-back clocks, with every status
    // read answering `status`.
    ExpectedWire& ReadBack(uint8_t status) {
        return Read(0x04, [status](int) { return status; });
    }
    // The same with a target that sends `word` back, bit 0 first; `command` is the
    // read command (04H program memory, 05H data memory).
    ExpectedWire& ReadBackWord(uint16_t word, uint8_t command = 0x04) {
        return Read(command, [word](int bit) { return ((word >> bit) & 1U) != 0 ? 0x40 : 0x00; });
    }
    ExpectedWire& Enter() {
        return Control(1).Data(0).Spin(delay_).Data(2).Spin(delay_).Data(0x0A).Spin(delay_);
    }
    ExpectedWire& Leave() { return Data(8).Spin(delay_).Data(0).Spin(delay_).Data(2); }
    // Load Data, Begin Programming Only, 2 ms, read back, Increment Address.
    ExpectedWire& ProgramVerified(uint16_t word) {
        return CommandWithData(0x02, word).Command(0x18).Sleep(2).ReadBackWord(word).Command(0x06);
    }
    ExpectedWire& Line(const std::string& line) {
        lines.push_back(line);
        return *this;
    }
    // The whole erase sequence, as recorded in the fixture window-erase.wire.
    ExpectedWire& Erase() {
        std::ifstream recorded(KORVEX_FIXTURES_DIR "/window-erase.wire");
        if (!recorded) {
            throw std::runtime_error("window-erase.wire is missing");
        }
        std::string word;
        while (recorded >> word) {
            if (word[0] == '#') {
                std::getline(recorded, word);
            } else if (word == "out") {
                std::string offset;
                std::string value;
                recorded >> offset >> value;
                Out(static_cast<uint16_t>(base_ + std::stoi(offset.substr(1))),
                    static_cast<uint8_t>(std::stoi(value, nullptr, 16)));
            } else if (word == "spin") {
                int units = 0;
                recorded >> units;
                Spin(units * delay_);
            } else if (word == "sleep") {
                int ms = 0;
                recorded >> ms;
                Sleep(ms);
            } else {
                throw std::runtime_error("window-erase.wire: unknown line " + word);
            }
        }
        return *this;
    }

    std::vector<std::string> lines;

private:
    ExpectedWire& Out(uint16_t port, uint8_t value) {
        char text[16];
        std::snprintf(text, sizeof text, "out %03X %02X", static_cast<unsigned>(port),
                      static_cast<unsigned>(value));
        lines.push_back(text);
        return *this;
    }

    template <typename StatusOfBit> ExpectedWire& Read(uint8_t command, StatusOfBit status) {
        Command(command);
        Control(0);
        Data(0x0B).Data(0x0A);
        for (int i = 0; i < 14; ++i) {
            Data(0x0B).Data(0x0A);
            char text[16];
            std::snprintf(text, sizeof text, "in %03X %02X", base_ + 1U,
                          static_cast<unsigned>(status(i)));
            lines.push_back(text);
        }
        return Data(0x0B).Data(0x0A);
    }

    uint16_t base_;
    int32_t delay_;
};

} // namespace korvex::testing
