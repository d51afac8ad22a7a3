// SPDX-License-Identifier: GPL-3.0-or-later
// A family of devices as data: everything the generic algorithm (Algorithm.h)
// needs to program any device of it, as the family's Microchip programming
// document gives it. The memory map, the frame format and the command codes,
// the entries into programming mode, the erase procedures and the write
// cycles as sequences of steps, every wait with its source, the bits each
// configuration word implements, the configuration fields with their names
// and settings, and what protects what. A family keeps code only for what
// data cannot say, as a named hook (FamilyHooks). One file in families/ each.
#pragma once

#include "FactoryCells.h"
#include "Link.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace korvex {

struct Device;
class Algorithm;

// A wait and the document it comes from ("DS39025 Table 6-1: tprog at most 4 ms").
struct Time {
    uint32_t us;
    const char* source;
};

// Where a document gives a typical and a longest time, the longest is waited.
// Where it gives one figure only, that figure is waited with a margin above:
// a quarter more, rounded up to a whole millisecond from a millisecond on
// (1 ms gives 2 ms, 8 ms 10 ms, 100 us 125 us).
constexpr uint32_t WithMargin(uint32_t us) {
    const uint32_t more = us + (us + 3) / 4;
    return more < 1000 ? more : (more + 999) / 1000 * 1000;
}

// The command codes a family has, by what they do; 0xFF where it has none.
inline constexpr uint8_t kNoCommand = 0xFF;
struct Commands {
    uint8_t loadConfiguration = kNoCommand;
    uint8_t loadProgram = kNoCommand;
    uint8_t loadData = kNoCommand;
    uint8_t readProgram = kNoCommand;
    uint8_t readData = kNoCommand;
    uint8_t increment = kNoCommand;
    uint8_t resetAddress = kNoCommand;
};

// One step of a procedure.
enum class Op : uint8_t {
    Command,           // `code` alone
    Load,              // `code` with `value` as its payload
    LoadConfiguration, // the counter to the configuration space, `value` loaded
    WalkTo,            // Increment Address until the counter is at `value`
    Wait,              // `time`
    Enter,             // into programming mode (again): the counter at 0
    // The word at the counter read: where it is not blank (an erase that left
    // it), the family's procedure for a protected chip runs here.
    UnlessErased,
};
struct Step {
    Op op;
    uint8_t code = 0;
    uint16_t value = 0;
    const Time* time = nullptr;
};
using Procedure = std::span<const Step>;

// Where a family's memories lie, as word addresses of its counter and of a
// HEX file (a HEX file's byte address is twice the word address).
struct MemoryLayout {
    uint16_t configSpace = 0;      // where Load Configuration puts the counter
    uint16_t configSpaceWords = 0; // its words that are implemented
    uint16_t idFirst = 0;
    uint16_t idWords = 0;
    uint16_t deviceId = 0;     // the device ID word (and its revision bits)
    uint16_t configFirst = 0;  // the first configuration word
    uint16_t eepromInFile = 0; // the data EEPROM's byte 0 in a HEX file
    // The counter wraps within program space (0 up to here) and within the
    // configuration space (from configSpace up to configSpaceEnd).
    uint32_t programSpaceEnd = 0;
    uint32_t configSpaceEnd = 0;
    // Where the silicon revision has a word of its own (the enhanced mid-range
    // parts whose device ID word is all ID): that word, and its bits that
    // carry the revision; 0 where the revision is in the device ID word.
    uint16_t revisionId = 0;
    uint16_t revisionIdMask = 0;
};

// What a setting of a configuration field does, for the checks made before a
// file is written.
namespace setting {
inline constexpr uint8_t kProtectsProgram = 1;
inline constexpr uint8_t kProtectsEeprom = 2;
inline constexpr uint8_t kLowVoltageOn = 4;
inline constexpr uint8_t kMclrOff = 8;
inline constexpr uint8_t kInternalOscillator = 16;
inline constexpr uint8_t kMixed = 32; // protection bits meant to be set alike disagree
// The chip no longer takes the low-voltage key: only a programming voltage
// enters programming mode (the enhanced mid-range's LVP bit clear).
inline constexpr uint8_t kKeyRefused = 64;
} // namespace setting

// A program-memory address from the device's size: `fixed` + `eighths`/8 of
// its program words + `plus` ("the last word" is eighths 8, plus -1).
struct Bound {
    uint16_t fixed = 0;
    uint8_t eighths = 0;
    int16_t plus = 0;
    uint32_t Of(uint32_t programWords) const {
        return static_cast<uint32_t>(static_cast<int32_t>(fixed + programWords * eighths / 8) +
                                     plus);
    }
};

// One setting of a field: the field's bits as the word has them. A text with
// "{range}" names the program-memory range `first`-`last`.
struct Setting {
    uint16_t value;
    const char* text;
    uint8_t effects = 0;
    Bound first{};
    Bound last{};
    // The devices it is defined for, by program words (0: any).
    uint32_t minWords = 0;
    uint32_t maxWords = 0;
};

struct Field {
    const char* name;
    uint8_t word; // 0: the first configuration word
    uint16_t mask;
    std::span<const Setting> settings;
    // What the field's other values mean, where they mean something (the
    // PIC16F84A's ten CP bits half set protect as if all were clear).
    const Setting* otherwise = nullptr;
};

// Factory calibration a family's chips keep.
enum class Calibration : uint8_t {
    None,
    KeptByErase,    // words after the configuration words: no erase takes them
    ReadAndRestore, // the same, read before each erase and written back if it took them
};

// Code that data cannot say, each hook null where the family needs none.
struct FamilyHooks {
    // Before and after the chip erase: what must survive it.
    void (*beforeErase)(Algorithm&) = nullptr;
    void (*afterErase)(Algorithm&) = nullptr;
};

// How a family's checksum is made, as its programming document's checksum
// section gives it, so that a user can compare with what MPLAB shows: the
// 14-bit words of program memory and each configuration word masked with
// `configMask` summed, the sum's low 16 bits kept. With code protection on,
// the protected words are left out (a protected chip reads them as zeros)
// and, where `idsWhenProtected`, the ID locations' low nibbles are added as
// one 16-bit value, the first ID location's the most significant. The data
// EEPROM never enters it. The masks are the document's table: most count a
// word's implemented bits, some a reserved bit too; where the table lists
// other masks for some of its devices, their rows (Device.h) have them, and
// where the table was not at hand, `implementedBits` takes each device's own
// bits.
struct ChecksumRule {
    const char* source = "";
    std::array<uint16_t, 4> configMask = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
    bool idsWhenProtected = true;
    bool implementedBits = false;
};

struct Family {
    const char* name = "";     // "PIC16F87X"
    const char* document = ""; // "Microchip DS39025"
    FrameFormat frame{};
    Commands commands{};
    MemoryLayout map{};

    // Entering programming mode.
    bool needsVppFirst = false; // for a chip that may run at once (MCLR off, internal oscillator)
    std::optional<KeySequence> key{};

    // The erases: each ends in programming mode with the counter at 0. The
    // protected one is for a chip whose configuration protects something
    // (empty: the same procedure either way); where there is one, the
    // configuration words are read first and both start with the counter on
    // the last of them. One memory alone is empty where the family cannot
    // erase it alone.
    Procedure eraseChip{};
    Procedure eraseProtectedChip{};
    Procedure eraseProgram{};
    Procedure eraseData{};

    // The write cycles, after the latches or the cell are loaded: program
    // memory, an ID location or configuration word, a data EEPROM byte.
    Procedure writeProgram{};
    Procedure writeConfiguration{};
    Procedure writeId{}; // empty: as a configuration word
    Procedure writeEeprom{};

    // Configuration: the bits each word implements (the others read 1), the
    // fields, and the calibration words after the configuration words.
    std::array<uint16_t, 4> implemented = {0x3FFF, 0x3FFF, 0x3FFF, 0x3FFF};
    std::span<const Field> fields{};
    Calibration calibration = Calibration::None;
    FamilyHooks hooks{};

    // The factory's own cells a bulk erase takes (OSCCAL, band-gap bits), the
    // programming voltage where it is not the classic parts' 12-14 V, and
    // whether the PGM pin must be held low while the chip is programmed (an
    // erased chip has low-voltage programming on).
    FactoryCells factory{};
    VoltageRange vpp{};
    bool holdPgmLow = false;
    ChecksumRule checksum{};
    // After each entry into programming mode, before the first command: the
    // hold time the family's document asks for (none: empty).
    Procedure afterEntry{};
    // Configuration bits (by word, from the first) that a chip entered by the
    // key keeps set when they are written clear: the enhanced mid-range's
    // LVP, which cannot be cleared from the low-voltage entry.
    std::array<uint16_t, 4> keptSetByKey{};
};

} // namespace korvex
