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

void CheckCells(const ChipState& state) {
    for (const auto& [address, value] : state.words) {
        if (address >= memory::kEepromFirst || address == memory::kDeviceId) {
            Fail("a word outside the program and configuration space", address);
        }
        if (value > memory::kWordMask) {
            Fail("a word wider than 14 bits", address);
        }
    }
    if (state.deviceId && *state.deviceId > memory::kWordMask) {
        Fail("a device ID wider than 14 bits", *state.deviceId);
    }
    if (!state.eeprom.empty() && state.eeprom.rbegin()->first >= memory::kEepromMostBytes) {
        Fail("an EEPROM byte beyond 256", state.eeprom.rbegin()->first);
    }
}

// The state's cells that a chip image can hold, and the image; blank cells are
// what a state file leaves out.
ChipState Representable(const ChipState& state, ChipImage& image) {
    image.program.assign(memory::kConfigSpace, memory::kBlankWord); // 0000H-1FFFH
    image.eeprom.assign(memory::kEepromMostBytes, memory::kBlankByte);
    ChipState kept;
    for (const auto& [address, value] : state.words) {
        const bool config = address >= memory::kConfigSpace &&
                            address < memory::kConfigSpace + memory::kConfigSpaceWords;
        if (address < memory::kConfigSpace) {
            image.program[address] = value;
        } else if (config) {
            image.Config(address) = value;
        }
        if ((address < memory::kConfigSpace || config) && value != memory::kBlankWord) {
            kept.words[address] = value;
        }
    }
    if (state.deviceId) {
        image.Config(memory::kDeviceId) = *state.deviceId;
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
    const auto state = ParseChipState(text, error);
    if (!state) {
        std::fprintf(stderr, "%s\n%s", error.c_str(), text.c_str());
        Fail(what, 0);
    }
    return *state;
}

// A chip of the state's device (a PIC16F877 where it names none) loaded, saved
// and loaded again, as korvex-cli's sim:FILE does from one command to the next.
void CheckChipRoundTrip(const ChipState& state) {
    const Device* device = state.deviceId ? IdentifyDevice(*state.deviceId) : nullptr;
    const sim::ChipSheet* named = device != nullptr ? sim::FindSheet(device->name) : nullptr;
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
    const auto state = ParseChipState(text, error);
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
