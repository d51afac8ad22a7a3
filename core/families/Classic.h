// SPDX-License-Identifier: GPL-3.0-or-later
// What the classic mid-range families share, and the small pieces their
// descriptions are written with.
//
// The map and the commands, from Microchip DS39025 (PIC16F87X) sections 2.1,
// 2.2 and 2.4 and DS39589 (PIC16F87XA) section 2.2, and the same in each
// family's own document: program memory from 0000H; Load Configuration puts
// the counter at 2000H, where the ID locations 2000H-2003H, the device ID at
// 2006H and the configuration words from 2007H lie, 2000H-200FH implemented;
// the data EEPROM at 2100H of a HEX file, addressed through the counter from
// 0 on the chip; the counter wraps within 0000H-1FFFH and within
// 2000H-3FFFH. Commands of 6 bits (their codes and documents in
// ClassicIcspCodes.h) and frames of 16 clocks with a 14-bit word, least
// significant bit first.
#pragma once

#include "ClassicIcspCodes.h"
#include "Family.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace korvex::families {

inline constexpr MemoryLayout kClassicMap{.configSpace = 0x2000,
                                          .configSpaceWords = 16,
                                          .idFirst = 0x2000,
                                          .idWords = 4,
                                          .deviceId = 0x2006,
                                          .configFirst = 0x2007,
                                          .eepromInFile = 0x2100,
                                          .programSpaceEnd = 0x2000,
                                          .configSpaceEnd = 0x4000};

inline constexpr Commands kClassicCommands{.loadConfiguration = classic::kLoadConfiguration,
                                           .loadProgram = classic::kLoadProgram,
                                           .loadData = classic::kLoadData,
                                           .readProgram = classic::kReadProgram,
                                           .readData = classic::kReadData,
                                           .increment = classic::kIncrementAddress};
// The same without those of data memory, for the parts without a data EEPROM.
inline constexpr Commands kClassicCommandsWithoutEeprom{.loadConfiguration =
                                                            classic::kLoadConfiguration,
                                                        .loadProgram = classic::kLoadProgram,
                                                        .readProgram = classic::kReadProgram,
                                                        .increment = classic::kIncrementAddress};

// TDIS, the discharge of the programming voltage after End Programming before
// the next command: about 100 us as public readings of DS39589, DS39607,
// DS39603 and DS41287 give it (the copies at hand did not show it), one figure
// waited with the margin.
inline constexpr Time kDischarge{WithMargin(100), "TDIS about 100 us, as public readings give it"};

// A family's own data (its name, document, configuration bits and fields) on
// the classic map and commands, run by the procedures of `Steps`: kEraseChip,
// kEraseProgram, kEraseData, kWrite (program memory and the configuration
// words) and kWriteEeprom.
template <class Steps> constexpr Family OnClassicMap(Family family) {
    family.commands = kClassicCommands;
    family.map = kClassicMap;
    family.eraseChip = Steps::kEraseChip;
    family.eraseProgram = Steps::kEraseProgram;
    family.eraseData = Steps::kEraseData;
    family.writeProgram = Steps::kWrite;
    family.writeConfiguration = Steps::kWrite;
    family.writeEeprom = Steps::kWriteEeprom;
    return family;
}

// Steps, written as a procedure reads.
constexpr Step Send(uint8_t code) {
    return {Op::Command, code};
}
constexpr Step Load(uint8_t code, uint16_t value) {
    return {Op::Load, code, value};
}
constexpr Step LoadConfiguration(uint16_t value = 0x3FFF) {
    return {Op::LoadConfiguration, 0, value};
}
constexpr Step WalkTo(uint16_t address) {
    return {Op::WalkTo, 0, address};
}
constexpr Step WaitFor(const Time& time) {
    return {Op::Wait, 0, 0, &time};
}
constexpr Step EnterAgain() {
    return {Op::Enter};
}

// A family's fields: those of one word after another's.
template <std::size_t N, std::size_t M>
constexpr std::array<Field, N + M> Join(const Field (&first)[N], const Field (&then)[M]) {
    std::array<Field, N + M> fields{};
    std::copy(std::begin(first), std::end(first), fields.begin());
    std::copy(std::begin(then), std::end(then), fields.begin() + N);
    return fields;
}

// Settings of one bit: on while the bit is set, or while it is clear.
template <uint16_t Bit> inline constexpr Setting kOnWhenSet[] = {{Bit, "on"}, {0, "off"}};
template <uint16_t Bit> inline constexpr Setting kOnWhenClear[] = {{0, "on"}, {Bit, "off"}};

// A bit that, clear, protects all of program memory or the data EEPROM.
template <uint16_t Bit>
inline constexpr Setting kAllProtectedWhenClear[] = {
    {0, "all ({range})", setting::kProtectsProgram, {}, {.eighths = 8, .plus = -1}}, {Bit, "off"}};
template <uint16_t Bit>
inline constexpr Setting kEepromProtectedWhenClear[] = {{0, "on", setting::kProtectsEeprom},
                                                        {Bit, "off"}};
// LVP at bit 7: set, the PGM pin (named) enters programming mode at low voltage.
inline constexpr Setting kLvpOnRb3[] = {{0x0080, "on (RB3 is PGM)", setting::kLowVoltageOn},
                                        {0, "off"}};
inline constexpr Setting kLvpOnRb4[] = {{0x0080, "on (RB4 is PGM)", setting::kLowVoltageOn},
                                        {0, "off"}};
// MCLRE at bit 5.
inline constexpr Setting kMclrPin[] = {
    {0x0020, "MCLR"}, {0, "digital input (MCLR tied to VDD inside)", setting::kMclrOff}};

inline constexpr Setting kRcOscillators[] = {{0, "LP"}, {1, "XT"}, {2, "HS"}, {3, "RC"}};

// FOSC2:FOSC0 of the parts with an internal oscillator, as their data sheets
// (DS40044, DS30487, DS39598, DS41291) name the settings; `Fosc2` is the bit
// of FOSC2 (bit 4, or bit 2 where the field is bits 2:0).
template <uint16_t Fosc2>
inline constexpr Setting kInternalOscillators[] = {
    {0, "LP"},
    {1, "XT"},
    {2, "HS"},
    {3, "EC (RA6 is I/O)"},
    {Fosc2, "internal (RA6 and RA7 are I/O)", setting::kInternalOscillator},
    {Fosc2 | 1, "internal (clock out on RA6)", setting::kInternalOscillator},
    {Fosc2 | 2, "RC (RA6 is I/O)"},
    {Fosc2 | 3, "RC (clock out on RA6)"},
};

} // namespace korvex::families
