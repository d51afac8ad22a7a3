// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a chip back, beside the operations of a run (which are unchanged):
// a program word, a data EEPROM byte, walking the address counter forward, the
// configuration space, and whole reads built on them. Each works with the
// target in programming mode; ReadChip and ReadCells enter it themselves and
// leave the chip running when they are done.
//
// Sources: Microchip DS39025 (the PIC16F87X's EEPROM memory programming
// document), the Read Data from Program Memory, Read Data from Data Memory,
// Increment Address and Load Configuration commands; DS39589 (PIC16F87XA) has
// the same commands and codes.
#pragma once

#include "ProgrammerState.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

namespace korvex {

// The word at the chip's counter (Read Data from Program Memory), 14 bits.
uint16_t ReadProgramWord(ProgrammerState& state);
// The data EEPROM byte that the counter's low 8 bits address.
uint8_t ReadDataByte(ProgrammerState& state);
// Increment Address until CurrentAddress is `address`; never backwards (an
// earlier address needs a new entry into programming mode, which starts at 0).
void WalkTo(ProgrammerState& state, uint16_t address);
// Load Configuration with a blank word: the counter moves to 2000H, nothing is written.
void EnterConfigurationSpace(ProgrammerState& state);

inline constexpr uint16_t kIdFirstWord = 0x2000;
inline constexpr uint16_t kDeviceIdWord = 0x2006;
inline constexpr uint16_t kConfigurationWord = 0x2007;

// Everything a chip holds.
struct ChipImage {
    std::vector<uint16_t> program;    // from 0000H
    std::array<uint16_t, 8> config{}; // 2000H-2007H: IDs, reserved, device ID, configuration word
    std::vector<uint8_t> eeprom;      // from 00H
    uint16_t Config(uint16_t address) const { return config[address - kIdFirstWord]; }
};

// Told how many cells of how many have been read.
using ReadProgress = std::function<void(int32_t done, int32_t total)>;

// Reads `programWords` program words, the configuration space and `eepromBytes`
// data EEPROM bytes.
ChipImage ReadChip(ProgrammerState& state, uint16_t programWords, uint16_t eepromBytes,
                   const ReadProgress& progress = {});

// One cell to read: a program word or configuration-space word by its word
// address, or an EEPROM byte as 2100H + its address (as a HEX file places it).
struct CellRead {
    uint16_t address;
    uint16_t value = 0; // filled in
};
// Reads the cells, in any order given; returns them with their values.
std::vector<CellRead> ReadCells(ProgrammerState& state, std::vector<CellRead> cells,
                                const ReadProgress& progress = {});

// The device ID word (2006H) and the configuration word (2007H).
struct Identity {
    uint16_t deviceId = 0;
    uint16_t configuration = 0;
};
Identity ReadIdentity(ProgrammerState& state);

// Whether the data line follows the PC with the target held in reset: read low
// while the PC pulls it low, high once it lets go. Where nothing is on the
// cable it stays high (the port's idle input); where the target or the adapter
// has no supply, or the line is shorted, it stays low.
enum class DataLine : uint8_t { Follows, StaysHigh, StaysLow, Inverted };
DataLine CheckDataLine(ProgrammerState& state);

} // namespace korvex
