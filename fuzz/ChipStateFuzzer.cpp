// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzzing the reader of a simulated chip's state file (ParseChipState), which
// korvex-cli's sim:FILE and the kernel stand-in load at every command. Besides
// what the sanitizers find, it checks that a refusal says why; that a state
// holds 14-bit words in the program and configuration space and EEPROM bytes
// within 256; that FormatChipState of the state's cells read back gives the
// same cells; and that a chip loaded from the file, saved and loaded again
// (what two commands in a row do) holds the same.
#include "ChipState.h"
#include "DeviceTable.h"
#include "MemoryMap.h"
#include "SimulatedChip.h"
#include "SimulatedChipState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

using namespace korvex;

namespace {

[[noreturn]] void Fail(const char* what, unsigned address) {
    std::fprintf(stderr, "fuzz check failed: %s at %04XH\n", what, address);
    std::abort();
}

// The device the state is read as: the one its device ID names, or the
// window's PIC16F877 where it names none.
const Device& DeviceOf(const ChipState& state) {
    const Device* named = state.deviceId ? IdentifyDevice(*state.deviceId) : nullptr;
    return named != nullptr ? *named : WindowDevice();
}

void CheckCells(const ChipState& state) {
    const Device& device = DeviceOf(state);
    const uint16_t space = memory::ConfigSpace(device);
    for (const auto& [address, value] : state.words) {
        const bool inConfigSpace =
            address >= space && address < space + memory::ConfigSpaceWords(device);
        if ((address >= device.programWords && !inConfigSpace) ||
            address == memory::DeviceIdAddress(device)) {
            Fail("a word outside the program and configuration space", address);
        }
        if (value > memory::kWordMask) {
            Fail("a word wider than 14 bits", address);
        }
    }
    if (state.deviceId && *state.deviceId > memory::kWordMask) {
        Fail("a device ID wider than 14 bits", *state.deviceId);
    }
    if (!state.eeprom.empty() && state.eeprom.rbegin()->first >= device.eepromBytes) {
        Fail("an EEPROM byte beyond the device's", state.eeprom.rbegin()->first);
    }
}

// The state's cells in an image of its device, and those a state file keeps
// (blank cells are what a state file leaves out).
ChipState Representable(const ChipState& state, ChipImage& image) {
    const Device& device = DeviceOf(state);
    image = ChipImage::BlankFor(device);
    ChipState kept;
    for (const auto& [address, value] : state.words) {
        if (address < device.programWords) {
            image.program[address] = value;
        } else {
            image.Config(address) = value;
        }
        if (value != memory::kBlankWord) {
            kept.words[address] = value;
        }
    }
    if (state.deviceId) {
        image.Config(memory::DeviceIdAddress(device)) = *state.deviceId;
        if (*state.deviceId != memory::kBlankWord) {
            kept.deviceId = state.deviceId;
        }
    }
    for (const auto& [address, value] : state.eeprom) {
        image.eeprom[address] = value;
        if (value != memory::kBlankByte) {
            kept.eeprom[address] = value;
        }
    }
    return kept;
}

bool Same(const ChipState& a, const ChipState& b) {
    return a.deviceId == b.deviceId && a.words == b.words && a.eeprom == b.eeprom;
}

ChipState Parsed(const std::string& text, const char* what) {
    std::string error;
    const auto state = ParseChipState(text, WindowDevice(), error);
    if (!state) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), text.c_str());
        Fail(what, 0);
    }
    return *state;
}

// A chip of the state's device loaded, saved and loaded again, as korvex-cli's
// sim:FILE does from one command to the next.
void CheckChipRoundTrip(const ChipState& state) {
    const sim::ChipSheet* named = sim::FindSheet(DeviceOf(state).name);
    const sim::ChipSheet& sheet = named != nullptr ? *named : sim::DefaultSheet();
    sim::SimulatedChip first(sheet);
    tools::Restore(first, state);
    const std::string saved = FormatChipState(tools::ImageOf(first));
    sim::SimulatedChip second(sheet);
    tools::Restore(second, Parsed(saved, "a saved chip's file cannot be read"));
    if (FormatChipState(tools::ImageOf(second)) != saved) {
        Fail("a chip saved and loaded again holds something else", 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const auto state = ParseChipState(text, WindowDevice(), error);
    if (!state) {
        if (error.empty()) {
            Fail("a refusal without a reason", 0);
        }
        return 0;
    }
    CheckCells(*state);
    ChipImage image;
    const ChipState kept = Representable(*state, image);
    if (!Same(Parsed(FormatChipState(image), "a formatted state cannot be read"), kept)) {
        Fail("a formatted state reads back as other cells", 0);
    }
    CheckChipRoundTrip(*state);
    return 0;
}
