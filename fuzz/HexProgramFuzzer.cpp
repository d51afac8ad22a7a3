// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzing the whole Open and Program path: arbitrary bytes are loaded as a HEX
// file and programmed into the simulated chip. Besides what the sanitizers find,
// it checks that the run ends, that no word lands at an address the file's data
// records do not give, and that a run reporting completion left exactly the
// file's words in the chip, as many as the word count Open showed.
#include "IcspCommands.h"
#include "NoWaits.h"
#include "OpenCommand.h"
#include "PortLines.h"
#include "ProgramCommand.h"
#include "SilentView.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unistd.h>

using namespace korvex;
using Chip = sim::SimulatedChip;

namespace {

// Bounds the work of one input by counting port operations, not by time: past
// the bound the port reports itself lost, which stops any command.
class CountingPort : public PortBackend {
public:
    static constexpr uint64_t kLimit = 4'000'000;
    explicit CountingPort(PortBackend& inner) : inner_(inner) {}
    void Write(uint16_t port, uint8_t value) override {
        ++count_;
        inner_.Write(port, value);
    }
    uint8_t Read(uint16_t port) override {
        ++count_;
        return inner_.Read(port);
    }
    std::optional<std::string> Fault() const override {
        return count_ > kLimit ? std::optional<std::string>("bound") : std::nullopt;
    }
    bool Bounded() const { return count_ > kLimit; }

private:
    PortBackend& inner_;
    uint64_t count_ = 0;
};

[[noreturn]] void Fail(const char* what, unsigned address) {
    std::fprintf(stderr, "fuzz check failed: %s at %04XH\n", what, address);
    std::abort();
}

int Digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return 0;
}

struct Text {
    const char* data;
    int32_t length; // characters; nothing past them is ever read
    int Byte(int32_t at) const {
        const auto c = [this](int32_t i) { return i < length ? data[i] : '\x1A'; };
        return Digit(c(at)) * 16 + Digit(c(at + 1));
    }
};

// Every word address that any ':' of the text could give as a data record's word.
std::set<uint32_t> AddressesGiven(const Text& t) {
    std::set<uint32_t> given;
    for (int32_t i = 0; i < t.length; ++i) {
        if (t.data[i] != ':')
            continue;
        const int count = t.Byte(i + 1);
        const uint32_t address = static_cast<uint32_t>(t.Byte(i + 3) * 256 + t.Byte(i + 5)) / 2;
        if (t.Byte(i + 7) != 0)
            continue;
        for (int w = 0; w < count / 2; ++w)
            given.insert(address + static_cast<uint32_t>(w));
    }
    return given;
}

// The words of a text that the run walked to its end record: the last value at
// each address, and how often each was written.
struct Image {
    std::map<uint32_t, uint16_t> last;
    std::map<uint32_t, int> writes;
};

Image Expected(const Text& t) {
    Image image;
    int32_t i = 0;
    for (;;) {
        while (i < t.length && (t.data[i] == '\r' || t.data[i] == '\n'))
            ++i;
        if (i >= t.length || t.data[i] != ':')
            return image;
        const int count = t.Byte(i + 1);
        if (count / 2 == 0)
            return image;
        const uint32_t address = static_cast<uint32_t>(t.Byte(i + 3) * 256 + t.Byte(i + 5)) / 2;
        const bool data = t.Byte(i + 7) == 0;
        for (int w = 0; w < count / 2; ++w) {
            const auto word =
                static_cast<uint16_t>(t.Byte(i + 9 + 4 * w) | t.Byte(i + 11 + 4 * w) << 8);
            if (data) {
                image.last[address + static_cast<uint32_t>(w)] = word;
                ++image.writes[address + static_cast<uint32_t>(w)];
            }
        }
        i += 9 + 4 * (count / 2) + 2 + 1; // the checksum and the character after it
    }
}

void Check(const Chip& chip, const Text& text, bool completed) {
    const std::set<uint32_t> given = AddressesGiven(text);
    const Image image = completed ? Expected(text) : Image{};
    for (uint32_t a = 0; a < chip.ProgramWords(); ++a) {
        const uint16_t w = chip.Word(static_cast<uint16_t>(a));
        if (w != Chip::kBlankWord && given.count(a) == 0)
            Fail("word outside the file", a);
        if (completed) {
            const auto it = image.last.find(a);
            const uint16_t want = it != image.last.end() ? it->second : Chip::kBlankWord;
            if (w != want)
                Fail("program word differs from the file", a);
        }
    }
    for (uint32_t a : {0x2000U, 0x2001U, 0x2002U, 0x2003U, 0x2007U}) {
        const uint16_t w = chip.Word(static_cast<uint16_t>(a));
        if (w != Chip::kBlankWord && given.count(a) == 0)
            Fail("config word outside the file", a);
        // A configuration word that does not read back is not reported: only a
        // word written once is sure to stand as the file gives it.
        if (completed && image.writes.count(a) == 0 && w != Chip::kBlankWord) {
            Fail("config word written without the file", a);
        }
        // The configuration word's bits the chip does not implement read as 1.
        const uint16_t implemented =
            a == 0x2007U ? chip.Sheet().family->configBits[0] : uint16_t{0x3FFF};
        const uint16_t stands =
            static_cast<uint16_t>((image.last.count(a) != 0 ? image.last.at(a) & implemented : 0) |
                                  (0x3FFF & ~implemented));
        if (completed && image.writes.count(a) != 0 && image.writes.at(a) == 1 && w != stands) {
            Fail("config word differs from the file", a);
        }
    }
    for (uint32_t k = 0; k < 256; ++k) {
        const uint8_t b = chip.EepromByte(static_cast<uint8_t>(k));
        if (b != Chip::kBlankByte && given.count(0x2100 + k) == 0)
            Fail("EEPROM byte outside the file", k);
        if (completed) {
            const auto it = image.last.find(0x2100 + k);
            const uint8_t want =
                it != image.last.end() ? static_cast<uint8_t>(it->second & 0xFF) : Chip::kBlankByte;
            if (b != want)
                Fail("EEPROM byte differs from the file", k);
        }
    }
}

std::string InputPath() {
    char path[] = "/tmp/korvex-fuzz-XXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0)
        close(fd);
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = InputPath();
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    Chip chip;
    sim::SimulatedAdapter adapter(chip);
    CountingPort port(adapter);
    NoWaits waits;
    ScopedPort installed(&port, &waits);
    auto state = std::make_unique<ProgrammerState>();
    SilentView view(path);
    if (!OpenHexFile(*state, view)) {
        return 0;
    }
    ProgrammingRun run(*state, view);
    run.SpeedButton1Click();
    const bool completed = run.Outcome() == RunOutcome::Completed && !port.Bounded();
    const Text text{state->HexText.data(), state->HexLength + 1};
    Check(chip, text, completed);
    if (completed) {
        // Every word goes in with one load command; the erase sends one of its own.
        uint64_t loads = 0;
        for (const sim::IcspCommand& command : sim::pic16f87x::kCommands) {
            const bool load = sim::FrameOf(command.action) == sim::Frame::ToChip;
            loads += load ? chip.Decoded(command.code) : 0;
        }
        --loads;
        if (loads != static_cast<uint64_t>(state->TotalWords)) {
            Fail("words written differ from the count shown", static_cast<unsigned>(loads));
        }
        if (state->WordsDone != state->TotalWords) {
            Fail("gauge steps differ from the count shown", state->WordsDone);
        }
    }
    return 0;
}
