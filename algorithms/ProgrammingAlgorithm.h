// SPDX-License-Identifier: GPL-3.0-or-later
// How a family of devices is programmed, one implementation each, in the spirit
// of a programmer's operations table: entering and leaving programming mode,
// the erases, writing program memory through the write latches, the ID
// locations and configuration words, the data EEPROM, reading a word or a
// byte, and the time each step waits. A device row names its algorithm, and
// AlgorithmFor() is the one place that turns that name into an implementation:
// every caller works through this interface.
//
// All of them keep ProgrammerState::CurrentAddress as their image of the chip's
// address counter, and send everything through the serial transfer, so that a
// recording or simulated port sees every step. The image counts as the chip
// does: Increment Address wraps within 0000H-1FFFH (13 bits, whatever the
// device's program memory) and within 2000H-3FFFH, so after 1FFFH it is at
// 0000H again, never at 2000H. Each region is reached by its own route: the ID
// locations and configuration words by Load Configuration, program memory and
// the data EEPROM (addressed through the counter) from an entry into
// programming mode; never by counting on from another region.
//
// Waits. Where a document gives a typical and a longest time for a cycle, the
// algorithm waits the longest. Where it gives only one figure (a cycle the
// programmer ends, or a time whose kind the copy at hand did not show), the
// algorithm waits it with a margin of a quarter, rounded up to the next whole
// millisecond (WithMargin): the PC's clock and the chip's are not the
// document's. Millisecond sleeps are the shortest timed wait the waiting
// service has, so a wait of microseconds (TDIS after End Programming) is one
// millisecond.
#pragma once

#include "DeviceOperations.h"
#include "DeviceTable.h"
#include "ProgrammerState.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace korvex {

struct ConfigField {
    std::string name;
    std::string setting;
};

// What a configuration word protects: the program-memory words and the data
// EEPROM that read as zeros.
struct Protection {
    bool program = false;
    uint16_t programFirst = 0;
    uint16_t programLast = 0;
    bool eeprom = false;
    bool Any() const { return program || eeprom; }
    // "program memory 0000H-1FFFH and the data EEPROM", or empty when nothing is.
    std::string Describe() const;
    // "program memory 0000H-1FFFH is protected", "... and the data EEPROM are protected".
    std::string Sentence() const;
    // "program memory 0000H-1FFFH is protected and reads as zeros", or "... are ... read ...".
    std::string ReadsAsZeros() const;
};

// A document's single figure with the margin above: 1 ms gives 2 ms, 8 ms 10 ms.
constexpr uint32_t WithMargin(uint32_t figureMs) {
    return figureMs + (figureMs + 3) / 4;
}

// The wait after End Programming before the next command: TDIS, the discharge
// of the programming voltage, about 100 us as public readings of DS39589,
// DS39607, DS39603 and DS41287 give it (the copies at hand did not show it),
// as one millisecond, the shortest timed wait.
inline constexpr uint32_t kDischargeMs = 1;

// The settings of a configuration word that change how the chip can be
// reached once the word is written, each family's answer from its data sheet.
// A family without such a bit answers false.
struct ConfigurationRisks {
    bool lowVoltageProgramming = false; // LVP set: the PGM pin is no longer an I/O pin
    bool mclrOff = false;               // MCLRE clear: the MCLR pin is a digital input
    bool internalOscillator = false;    // the chip runs from its own clock
    bool protectionMixed = false;       // copies of the code-protection bits disagree
};

// How long each step waits, in milliseconds.
struct StepTimes {
    uint32_t chipEraseMs;
    uint32_t programMs;       // one program-memory write cycle
    uint32_t configurationMs; // an ID location or a configuration word
    uint32_t dataMs;          // a data EEPROM byte
};

class ProgrammingAlgorithm {
public:
    explicit ProgrammingAlgorithm(const Device& device) : device_(device) {}
    virtual ~ProgrammingAlgorithm() = default;
    ProgrammingAlgorithm(const ProgrammingAlgorithm&) = delete;
    ProgrammingAlgorithm& operator=(const ProgrammingAlgorithm&) = delete;

    const Device& GetDevice() const { return device_; }
    // The family and the Microchip document its sequences come from.
    virtual const char* Name() const = 0;
    virtual StepTimes Times() const = 0;
    // Whether the family's documents ask for the programming voltage on MCLR
    // before the supply rises, for a chip that may run its program at once (the
    // internal oscillator with MCLR off). Only an adapter that switches Vdd can
    // give it; the doctor says so for one that cannot.
    virtual bool NeedsVppBeforeVdd() const { return false; }
    // The order Enter and Reenter use: Vpp first where the device needs it and
    // the installed adapter can switch Vdd; otherwise Vdd first.
    PowerOrder EntryOrder() const;

    // Programming mode from any state, the counter at 0.
    virtual void Enter(ProgrammerState& s) const;
    // A new entry into programming mode from within it: the only way back to
    // address 0 once the counter is in the configuration space.
    virtual void Reenter(ProgrammerState& s) const;
    // Out of programming mode with the data line released: the chip runs.
    virtual void Leave(ProgrammerState& s) const;
    // Each leaves the chip in programming mode with the counter at 0. The chip
    // erase takes program memory, the ID locations, the configuration words and
    // the data EEPROM (and ends code protection); calibration words stay.
    virtual void EraseChip(ProgrammerState& s) const = 0;
    virtual void EraseProgramMemory(ProgrammerState& s) const = 0;
    virtual void EraseDataMemory(ProgrammerState& s) const = 0;

    // Program memory: each word goes into the latch the counter selects, and a
    // write cycle takes the loaded latches into the block the counter is in.
    void LoadProgramWord(ProgrammerState& s, uint16_t word) const;
    virtual void WriteLoadedWords(ProgrammerState& s) const = 0;
    // An ID location or configuration word; the counter ends at `address`. By
    // default the word is loaded at its address and written as program words are.
    virtual void WriteConfigurationWord(ProgrammerState& s, uint16_t address, uint16_t word) const;
    // The data EEPROM byte the counter addresses (in program-memory space). By
    // default Load Data for Data Memory and Begin Erase/Programming, waiting
    // Times().dataMs.
    virtual void WriteDataByte(ProgrammerState& s, uint8_t value) const;
    // Load Data for Data Memory with the byte.
    void LoadDataByte(ProgrammerState& s, uint8_t value) const;

    // The same on every family of the mid-range.
    // A command without a data frame.
    static void Command(ProgrammerState& s, uint8_t code);
    uint16_t ReadProgramWord(ProgrammerState& s) const;
    uint8_t ReadDataByte(ProgrammerState& s) const;
    // Increment Address: the counter wraps within its space, as the chip's does.
    void Increment(ProgrammerState& s) const;
    // The counter to `address` by the route of its region: a configuration-space
    // address through Load Configuration when the counter is outside that space
    // or past it, a program-space address (program memory, or a data EEPROM
    // byte's) from a new entry into programming mode when the counter is in the
    // configuration space or past it; then Increment Address up to it. Stops when
    // the port fails.
    void WalkTo(ProgrammerState& s, uint16_t address) const;
    // Load Configuration with a blank word: the counter moves to 2000H.
    void EnterConfigurationSpace(ProgrammerState& s) const;
    // The counter to `address` of the configuration space (WalkTo).
    void WalkToConfigurationWord(ProgrammerState& s, uint16_t address) const;

    // The configuration words (from 2007H) field by field.
    virtual std::vector<ConfigField>
    DescribeConfiguration(std::span<const uint16_t> words) const = 0;
    virtual Protection ProtectionOf(uint16_t configurationWord) const = 0;
    virtual ConfigurationRisks RisksOf(uint16_t configurationWord) const = 0;
    // The bits of a configuration-space word that read back as written.
    virtual uint16_t ReadBackMask(uint16_t address) const;

protected:
    // The code-protect disable procedure of the PIC16F87X (DS39025) and the
    // PIC16F84A (DS30262), with the counter at 2007H: Bulk Erase Setup1 and
    // Setup2, Begin Erase/Programming, the wait, Setup1 and Setup2.
    static void DisableCodeProtection(ProgrammerState& s, uint32_t waitMs);
    // A CP bit that, clear, protects all of program memory and a CPD bit that,
    // clear, protects the data EEPROM, as most of the mid-range has them.
    Protection WholeMemoryProtection(uint16_t configurationWord, int cpBit, int cpdBit) const;
    // Such a protection as a field: "all (0000H-1FFFH)" or "off".
    static std::string WholeMemoryField(const Protection& p);
    // The risks of a word with an LVP bit (set: on), an MCLRE bit (clear: MCLR
    // off) and a three-bit FOSC setting, of which 100 and 101 are the internal
    // oscillator.
    static ConfigurationRisks PinAndOscillatorRisks(uint16_t word, int lvpBit, int mclreBit,
                                                    unsigned fosc);

private:
    const Device& device_;
};

// The algorithm of a device of the table.
const ProgrammingAlgorithm& AlgorithmFor(const Device& device);

} // namespace korvex
