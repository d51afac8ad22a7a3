// SPDX-License-Identifier: GPL-3.0-or-later
// The one algorithm that programs every device: its family's description
// (Family.h) run over a link, step by step, with the chip's address counter
// kept in step. Entering and leaving programming mode, the erases, program
// memory through the write latches, the ID locations and configuration words,
// the data EEPROM, reading a word or a byte. Each region is reached by its own
// route: program memory and the data EEPROM by counting from 0 after an entry
// into programming mode, the configuration space only from Load
// Configuration. The counter only counts up, so going back means a new entry.
#pragma once

#include "Device.h"
#include "Link.h"

#include <cstdint>
#include <vector>

namespace korvex {

class Algorithm {
public:
    Algorithm(Link& link, const Device& device);
    Algorithm(const Algorithm&) = delete;
    Algorithm& operator=(const Algorithm&) = delete;

    Link& GetLink() const { return link_; }
    const Device& GetDevice() const { return device_; }
    const Family& GetFamily() const { return family_; }
    // The chip's address counter as our steps left it.
    uint32_t Counter() const { return counter_; }

    // The entry this device takes on this link: Vpp first where the device
    // asks for it and the adapter can switch the supply; the key where the
    // adapter has no programming voltage and the family knows one.
    Entry EntryToUse() const;
    // Whether the device would want Vpp before Vdd and the adapter cannot give it.
    bool LacksVppFirst() const;
    // Whether the adapter's programming voltage is one the device must not
    // take: a family that asks for less than the usual 12-13 V (8.0-9.0 V on
    // the enhanced mid-range) on a board whose Vpp is the serial port's own
    // level, which nothing lowers.
    bool VppTooHigh() const;
    // Whether the adapter can bring this device into programming mode at all:
    // by a programming voltage the device takes, or by the key where it holds
    // MCLR low.
    bool CanEnter() const;

    // Programming mode from any state, the counter at 0.
    void Enter();
    // Out of programming mode with the data line released: the chip runs.
    void Leave();

    // Each leaves the chip in programming mode with the counter at 0. The chip
    // erase takes program memory, the ID locations, the configuration words and
    // the data EEPROM (and ends code protection), by the procedure for a
    // protected chip where the family has one and the chip is protected;
    // calibration words stay.
    void EraseChip();
    // Whether the family can erase one memory alone.
    bool ErasesProgramAlone() const { return !family_.eraseProgram.empty(); }
    bool ErasesDataAlone() const { return !family_.eraseData.empty(); }
    void EraseProgramMemory();
    void EraseDataMemory();

    // Program memory: each word goes into the latch the counter selects, and a
    // write cycle takes the loaded latches into the block the counter is in.
    void LoadProgramWord(uint16_t word);
    void WriteLoadedWords();
    // An ID location or configuration word; the counter ends at `address`.
    void WriteConfigurationWord(uint16_t address, uint16_t word);
    // The data EEPROM byte the counter addresses.
    void WriteDataByte(uint8_t value);

    uint16_t ReadProgramWord();
    uint8_t ReadDataByte();
    // From the counter on, `count` words of program or configuration space
    // (or bytes of data memory), the counter at the last of them.
    std::vector<uint16_t> ReadProgramWords(std::size_t count);
    std::vector<uint16_t> ReadDataBytes(std::size_t count);

    void Increment();
    // Increment Address up to `address`: first Load Configuration where it
    // lies in the configuration space and the counter does not, or is past it;
    // a new entry where it lies in program space and the counter does not, or
    // is past it. Stops when the link fails.
    void WalkTo(uint32_t address);
    // Load Configuration with a blank word: the counter to the configuration space.
    void EnterConfigurationSpace();
    // The same as WalkTo, said where the address is a configuration word's.
    void WalkToConfigurationWord(uint32_t address);

    // The family's steps.
    void Run(Procedure procedure);
    // The calibration words as the chip holds them.
    std::vector<uint16_t> ReadCalibration();

private:
    bool InConfigurationSpace() const { return counter_ >= family_.map.configSpace; }
    bool ChipIsProtected();
    void Counted(std::size_t steps);

    Link& link_;
    const Device& device_;
    const Family& family_;
    uint32_t counter_ = 0;
};

// The sum of the waits of a procedure, in microseconds: what a cycle costs.
uint64_t WaitsOf(Procedure procedure);

} // namespace korvex
