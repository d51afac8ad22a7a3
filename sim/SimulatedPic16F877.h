// A PIC16F877 as its programming interface shows it.
//
// Memory: 8K program words (blank 3FFFH); in the configuration space the ID
// locations 2000H-2003H, the read-only device ID 09A0H at 2006H and the
// configuration word at 2007H; 256 bytes of data EEPROM (blank FFH). Addresses
// without memory read 3FFFH and ignore writes.
//
// Behaviour taken from Microchip's PIC16F87X EEPROM memory programming document
// (DS39025): entering programming mode clears the address counter;
// Load Configuration moves it to 2000H every time; Increment Address wraps within
// 0000H-1FFFH and within 2000H-3FFFH; Begin Programming Only programs the
// latched word into an erased cell, so flash bits can only be cleared (the cell
// becomes cell AND latch); Begin Erase/Programming erases the cell first; the
// sequence 01H, 07H, Begin Erase/Programming with the counter at 2007H erases
// program memory, ID locations, configuration word and data EEPROM.
//
// Our choices where the datasheet is not at hand or the detail does not matter
// here: every cycle completes at once; a bulk erase takes effect at the Begin
// Programming or Begin Erase/Programming command that follows it; Bulk Erase
// Program Memory with the counter in the configuration space also erases the ID
// locations and the configuration word; the chip-erase sequence with the counter
// anywhere else erases program memory only; Read Data from Data Memory returns
// the byte in bits 0-7 with bits 8-13 set.
//
// Code protection follows the configuration word as the data sheet (DS30292)
// defines it: CP1:CP0 (bits 5:4) protect all, the upper half or the upper 256
// words of program memory, which then read 0000H; CPD (bit 8) clear makes the
// data EEPROM read 00H. Writing is not refused; the chip-erase sequence clears
// the configuration word and with it the protection.
#pragma once

#include "IcspWire.h"

#include <array>
#include <bitset>
#include <cstdint>

namespace korvex::sim {

class SimulatedPic16F877 : public IcspWire {
public:
    static constexpr uint16_t kProgramWords = 0x2000;
    static constexpr uint16_t kConfigBase = 0x2000;
    static constexpr uint16_t kConfigWordAddress = 0x2007;
    static constexpr uint16_t kDeviceIdAddress = 0x2006;
    static constexpr uint16_t kDeviceId = 0x09A0;
    static constexpr uint16_t kBlankWord = 0x3FFF;
    static constexpr uint8_t kBlankByte = 0xFF;
    static constexpr int kEepromBytes = 256;

    SimulatedPic16F877();

    // Faults of a chip on a real bench: a worn program-memory cell whose bits can
    // no longer be cleared (an erase still sets them); code protection switched on
    // (everything protected, as a chip fresh from another product); another
    // device ID, as another model of the family answers.
    void SetStuck(uint16_t address);
    void ClearStuck() { stuck_.reset(); }
    void Protect();
    void SetDeviceId(uint16_t id) { deviceId_ = id; }
    static constexpr uint16_t kProtectedConfigWord = 0x3FFF & ~0x3030 & ~0x0100;
    uint16_t Counter() const override { return counter_; }

    // Direct access for tests and the monitor: any address of program or
    // configuration space (3FFFH where there is no memory).
    uint16_t Word(uint16_t address) const;
    void SetWord(uint16_t address, uint16_t value); // ignored where there is no writable cell
    uint8_t EepromByte(uint8_t address) const { return eeprom_[address]; }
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

    uint16_t* Cell(uint16_t address);
    // What a read returns: the cell, or 0 where code protection hides it.
    uint16_t ReadBack(uint16_t address) const;
    void Increment();
    void Program(bool eraseFirst);
    void EraseProgramMemory();
    void EraseConfiguration();
    void EraseEeprom();
    void MemoryChanged();

    std::array<uint16_t, kProgramWords> program_{};
    std::array<uint16_t, 4> ids_{};
    uint16_t config_ = kBlankWord;
    uint16_t deviceId_ = kDeviceId;
    std::bitset<kProgramWords> stuck_;
    std::array<uint8_t, kEepromBytes> eeprom_{};

    uint16_t counter_ = 0;
    uint16_t programLatch_ = kBlankWord;
    uint8_t dataLatch_ = kBlankByte;
    Latched latched_ = Latched::Program;
    Pending pending_ = Pending::None;
    uint8_t chipEraseStep_ = 0; // how much of 01H, 07H has just been seen

    uint64_t memoryChanges_ = 0;
    WriteMark lastWrite_;
    std::bitset<kProgramWords> programFailed_;
    std::bitset<8> configFailed_; // 2000H-2007H
    std::bitset<kEepromBytes> eepromFailed_;
};

} // namespace korvex::sim
