// SPDX-License-Identifier: GPL-3.0-or-later
// A chip of the PIC16F87x family as its programming interface shows it: any
// device of the table (PIC16F873, 874, 876, 877 and their A versions), with its
// own memory sizes, device ID, commands and way of writing.
//
// Memory: 4K or 8K program words (blank 3FFFH); in the configuration space the
// ID locations 2000H-2003H, the read-only device ID at 2006H and the
// configuration word at 2007H; 128 or 256 bytes of data EEPROM (blank FFH).
// Addresses without memory read 3FFFH and ignore writes.
//
// The PIC16F87X, from Microchip's PIC16F87X EEPROM memory programming document
// (DS39025): entering programming mode clears the address counter; Load
// Configuration moves it to 2000H every time; Increment Address wraps within
// 0000H-1FFFH and within 2000H-3FFFH; Begin Programming Only programs the
// latched word into an erased cell, so flash bits can only be cleared (the cell
// becomes cell AND latch); Begin Erase/Programming erases the cell first; the
// sequence 01H, 07H, Begin Erase/Programming with the counter at 2007H erases
// program memory, ID locations, configuration word and data EEPROM.
//
// The PIC16F87XA, from Microchip's programming document DS39589: eight write
// latches, the one a Load Data (or Load Configuration, at 2000H) fills chosen
// by the low three bits of the counter; a programming cycle writes the loaded
// latches into the eight-word block the counter is in, and the latches are
// blank again. Begin Programming (externally timed) writes them only at End
// Programming: a read before that still finds the old cells. Begin
// Erase/Program Cycle (internally timed) erases the loaded latches' cells and
// writes them at once. Chip Erase erases every memory. The PIC16F87X's
// code-protect disable steps (01H, 07H) are not its commands.
//
// Our choices where the documents are not at hand or the detail does not
// matter here: every cycle completes at once; a bulk erase takes effect at the
// Begin Programming or Begin Erase/Programming command that follows it; Bulk
// Erase Program Memory with the counter in the configuration space also erases
// the ID locations and the configuration word; the PIC16F87X's chip-erase
// sequence with the counter anywhere else erases program memory only; Read Data
// from Data Memory returns the byte in bits 0-7 with bits 8-13 set; the data
// EEPROM is addressed by the counter modulo its size.
//
// Code protection follows the configuration word as the data sheets (DS30292,
// DS39582) define it: on the PIC16F87X CP1:CP0 (bits 5:4) protect all, the upper
// half or the upper 256 words of program memory, on the PIC16F87XA CP (bit 13)
// all of it; protected words read 0000H. CPD (bit 8) clear makes the data EEPROM
// read 00H. Writing is not refused; an erase of the configuration word ends the
// protection.
#pragma once

#include "DeviceTable.h"
#include "IcspWire.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace korvex::sim {

class SimulatedChip : public IcspWire {
public:
    static constexpr uint16_t kMostProgramWords = 0x2000;
    static constexpr int kMostEepromBytes = 256;
    static constexpr uint16_t kConfigBase = 0x2000;
    static constexpr uint16_t kConfigWordAddress = 0x2007;
    static constexpr uint16_t kDeviceIdAddress = 0x2006;
    static constexpr uint16_t kBlankWord = 0x3FFF;
    static constexpr uint8_t kBlankByte = 0xFF;
    static constexpr uint16_t kLatches = 8; // the PIC16F87XA's write latches

    explicit SimulatedChip(const Device& device = kPic16F877);

    // Becomes another device of the family, blank, without faults.
    void SetDevice(const Device& device);
    const Device& GetDevice() const { return *device_; }
    uint16_t ProgramWords() const { return device_->programWords; }
    int EepromBytes() const { return device_->eepromBytes; }

    // Faults of a chip on a real bench: a worn program-memory cell whose bits can
    // no longer be cleared (an erase still sets them); code protection switched on
    // (everything protected, as a chip fresh from another product); another
    // device ID, as another model of the family answers.
    void SetStuck(uint16_t address);
    void ClearStuck() { stuck_.reset(); }
    void Protect();
    void SetDeviceId(uint16_t id) { deviceId_ = id; }
    // The configuration word that Protect leaves: all protected, the EEPROM too.
    uint16_t ProtectedConfigWord() const;

    uint16_t Counter() const override { return counter_; }

    // Direct access for tests and the monitor: any address of program or
    // configuration space (3FFFH where there is no memory).
    uint16_t Word(uint16_t address) const;
    void SetWord(uint16_t address, uint16_t value); // ignored where there is no writable cell
    uint8_t EepromByte(uint8_t address) const;
    void SetEepromByte(uint8_t address, uint8_t value);

    // For the monitor: how often the memory changed, the cell the latest
    // programming cycle wrote, and the cells whose latest write did not take
    // (the cell does not hold the word it was sent, so its verify fails).
    struct WriteMark {
        bool any = false;
        bool eeprom = false;
        uint16_t address = 0;
    };
    uint64_t MemoryChanges() const { return memoryChanges_; }
    WriteMark LastWrite() const { return lastWrite_; }
    bool WriteFailed(uint16_t address) const;
    bool EepromWriteFailed(uint8_t address) const { return eepromFailed_[address]; }

protected:
    void OnEnterProgramming() override;
    void OnCommand(uint8_t code) override;
    void OnLoad(uint8_t code, uint16_t word) override;
    uint16_t OnRead(uint8_t code) override;

private:
    enum class Latched : uint8_t { Program, Data };
    enum class Pending : uint8_t { None, BulkProgram, BulkData };

    bool Latching() const { return device_->algorithm == Algorithm::Pic16F87xA; }
    uint16_t* Cell(uint16_t address);
    uint8_t& EepromCell() { return eeprom_[counter_ % EepromBytes()]; }
    // What a read returns: the cell, or 0 where code protection hides it.
    uint16_t ReadBack(uint16_t address) const;
    void Increment();
    void OnCommand87x(uint8_t code);
    void OnCommand87xa(uint8_t code);
    // Writes `latch` into the cell at `address` (after erasing it, or AND-ed into it).
    void WriteCell(uint16_t address, uint16_t latch, bool eraseFirst);
    void WriteEeprom(bool eraseFirst);
    // The PIC16F87XA: the loaded latches into the counter's block.
    void WriteLatches(bool eraseFirst);
    bool BulkErase(); // a pending bulk erase, done; false when none was pending
    void EraseProgramMemory();
    void EraseConfiguration();
    void EraseEeprom();
    void MemoryChanged();

    const Device* device_;
    std::array<uint16_t, kMostProgramWords> program_{};
    std::array<uint16_t, 4> ids_{};
    uint16_t config_ = kBlankWord;
    uint16_t deviceId_ = 0;
    std::bitset<kMostProgramWords> stuck_;
    std::array<uint8_t, kMostEepromBytes> eeprom_{};

    uint16_t counter_ = 0;
    uint16_t programLatch_ = kBlankWord;
    std::array<uint16_t, kLatches> latches_{};
    uint8_t loadedLatches_ = 0; // one bit a latch
    bool programming_ = false;  // an externally timed cycle waits for End Programming
    uint8_t dataLatch_ = kBlankByte;
    Latched latched_ = Latched::Program;
    Pending pending_ = Pending::None;
    uint8_t chipEraseStep_ = 0; // how much of 01H, 07H has just been seen

    uint64_t memoryChanges_ = 0;
    WriteMark lastWrite_;
    std::bitset<kMostProgramWords> programFailed_;
    std::bitset<8> configFailed_; // 2000H-2007H
    std::bitset<kMostEepromBytes> eepromFailed_;
};

} // namespace korvex::sim
