// SPDX-License-Identifier: GPL-3.0-or-later
// A chip as its programming interface shows it, made from its sheet
// (ChipSheets.h): its own memory sizes, device ID, commands, write latches, code
// protection and cycle times.
//
// Memory: the sheet's program words (blank 3FFFH); in the configuration space
// the ID locations 2000H-2003H, the read-only device ID at 2006H, the
// configuration words from 2007H (one or two; the bits a word does not
// implement read 1) and the factory calibration words after them, where the
// sheet has any; the sheet's bytes of data EEPROM (blank FFH). Addresses
// without memory read 3FFFH and ignore writes.
//
// The common rules, as DS39025F (PIC16F87X) and DS39589C (PIC16F87XA) describe
// their commands: entering programming mode clears the address counter; Load
// Configuration moves it to 2000H every time; Increment Address wraps within
// 0000H-1FFFH and within 2000H-3FFFH. A load fills the write latch the low bits
// of the counter choose (the sheet's latches); a programming cycle writes the
// loaded latches into the block of the counter, and the latches are empty
// again. Begin Programming writes into the cells as they are, so flash bits can
// only be cleared (the cell becomes cell AND latch); Begin Erase/Programming
// erases them first. Bulk Erase Program Memory or Data Memory erases at the
// Begin command after it, or at once where the sheet says so; with the counter
// in the configuration space the program memory erase takes what the sheet
// says too; Row Erase Program Memory takes the sheet's row; Chip Erase erases
// every memory. No erase takes a calibration word. Where a family's commands
// act otherwise, its sheet's rule says so (the PIC16F87X's erase procedure,
// Pic16F87xRule.h).
//
// Timing, on the adapter's clock: a cycle starts when its Begin command (or
// Chip Erase) is decoded and needs the sheet's typical time, or its longest on
// a worst-case part (SetWorstCase, the `slow` fault). A cycle timed by the chip
// shows its result at once and ends at the next clock edge; one timed by the
// programmer (a Begin command its table marks so) changes nothing until End
// Programming. Leaving programming mode ends either. A cycle ended too soon
// leaves its cells unwritten or half written (CutShort.h), and each cell that
// does not hold what it was to hold is marked as a failed write: its verify
// fails and the monitor draws it red. Where the sheet gives a discharge time
// (TDIS), a clock edge sooner than that after End Programming leaves the cells
// that cycle wrote half written and failed. Without a clock the chip cannot
// tell time and every cycle takes.
//
// Our choices where the documents are silent or the detail does not matter here:
// entering programming mode empties the latches; Bulk Erase Program Memory with
// the counter in the configuration space also erases the ID locations and the
// configuration word; Read Data from Data Memory returns the byte in bits 0-7
// with bits 8-13 set; the data EEPROM is addressed by the counter modulo its
// size; during an externally timed cycle any command but End Programming or
// another Begin leaves it running.
//
// Code protection follows the sheet's first configuration word: protected
// program words read 0000H, and a clear CPD makes the data EEPROM read 00H.
// Writing is not refused; an erase of the configuration word ends the
// protection.
//
// The enhanced mid-range (EnhancedFamilies.cpp): the configuration space at
// 8000H and 32K-word program space; the revision word at 8005H where the
// sheet has one; the low-voltage key decoded bit by bit with MCLR held low
// (IcspWire), taken only while the LVP bit is set, and LVP kept set by a
// write while entered so; calibration words that no write reaches; rows of
// the sheet's latches; a configuration word's cycle timed apart; the hold
// after entry before the first command.
#pragma once

#include "ChipSheets.h"
#include "IcspWire.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <vector>

namespace korvex::sim {

class SimulatedChip : public IcspWire {
public:
    static constexpr uint16_t kMostProgramWords = 0x8000; // the enhanced mid-range's 32K words
    static constexpr int kMostEepromBytes = 256;
    static constexpr uint16_t kMostLatches = 32;
    static constexpr uint16_t kMostConfigSpaceWords = 32;
    // The classic mid-range's configuration space (the enhanced mid-range's
    // lies at 8000H: ConfigBase() and the others say where it is for the
    // chip's own family).
    static constexpr uint16_t kConfigBase = 0x2000;
    static constexpr uint16_t kConfigWordAddress = 0x2007; // the first configuration word
    static constexpr uint16_t kDeviceIdAddress = 0x2006;
    static constexpr uint16_t kConfigSpaceWords = 16; // 2000H-200FH
    static constexpr uint16_t kBlankWord = 0x3FFF;
    static constexpr uint8_t kBlankByte = 0xFF;

    explicit SimulatedChip(const ChipSheet& sheet = DefaultSheet());

    // Becomes another device, blank, without faults.
    void SetSheet(const ChipSheet& sheet);
    const ChipSheet& Sheet() const { return *sheet_; }
    const ChipFamily& Family() const { return *sheet_->family; }
    uint16_t ProgramWords() const { return sheet_->programWords; }
    int EepromBytes() const { return sheet_->eepromBytes; }
    // Where its family's configuration space lies: Load Configuration's
    // address (2000H or 8000H), the device ID word, the first configuration
    // word, the revision word (0: none), the space's words.
    uint16_t ConfigBase() const { return Family().configBase; }
    uint16_t DeviceIdAddress() const { return static_cast<uint16_t>(ConfigBase() + 6); }
    uint16_t ConfigWordAddress() const { return static_cast<uint16_t>(ConfigBase() + 7); }
    uint16_t RevisionAddress() const {
        return Family().revisionWord ? static_cast<uint16_t>(ConfigBase() + 5) : 0;
    }
    uint16_t ConfigSpaceWords() const { return Family().configSpaceWords; }
    uint16_t Latches() const { return LatchesOf(*sheet_); }
    uint8_t CalibrationWords() const { return CalibrationWordsOf(*sheet_); }
    // The calibration words' addresses: from `CalibrationFirst()`, `CalibrationWords()` of them.
    uint16_t CalibrationFirst() const {
        return static_cast<uint16_t>(ConfigWordAddress() + Family().configWords);
    }

    // Faults of a chip on a real bench: a worn program-memory cell whose bits can
    // no longer be cleared (an erase still sets them); code protection switched on
    // (everything protected, as a chip fresh from another product); another
    // device ID, as another model of the family answers.
    void SetStuck(uint16_t address);
    void ClearStuck() { stuck_.reset(); }
    void Protect();
    void SetDeviceId(uint16_t id) { deviceId_ = id; }
    // A worst-case part: every cycle needs the sheet's longest time, not its typical.
    void SetWorstCase(bool worstCase) { worstCase_ = worstCase; }
    bool WorstCase() const { return worstCase_; }
    // The configuration word that Protect leaves: all protected, the EEPROM too.
    uint16_t ProtectedConfigWord() const;

    uint16_t Counter() const override { return counter_; }

    // Direct access for tests and the monitor: any address of program or
    // configuration space (3FFFH where there is no memory). SetWord may set a
    // calibration word, as the factory did.
    uint16_t Word(uint16_t address) const;
    void SetWord(uint16_t address, uint16_t value); // ignored where there is no writable cell
    uint8_t EepromByte(uint8_t address) const;
    void SetEepromByte(uint8_t address, uint8_t value);

    // For the monitor: the cell the latest programming cycle wrote, and the cells
    // whose latest write or erase did not take (the cell does not hold what it
    // was to hold, so its verify fails).
    struct WriteMark {
        bool any = false;
        bool eeprom = false;
        uint16_t address = 0;
    };
    WriteMark LastWrite() const { return lastWrite_; }
    bool WriteFailed(uint16_t address) const;
    bool EepromWriteFailed(uint8_t address) const { return eepromFailed_[address]; }

    // For a family's rule (FamilyRule). The memories an erase takes:
    static constexpr uint8_t kProgramMemory = memories::kProgram;
    static constexpr uint8_t kConfiguration = // the ID locations and the configuration words
        memories::kIdLocations | memories::kConfigurationWords;
    static constexpr uint8_t kDataEeprom = memories::kDataEeprom;
    // Whether the two commands decoded just before this one were `first`, then `second`.
    bool Follows(Action first, Action second) const;
    // Whether the latest load was Load Data for Data Memory.
    bool DataLatched() const { return latched_ == Latched::Data; }
    // Starts an erase cycle of `memories` that needs `neededNs`.
    void StartErase(uint8_t memories, uint64_t neededNs, bool byProgrammer = false);
    // What a cycle of this time needs of this part: typical, or the longest.
    uint64_t Needs(const CycleTime& time) const;
    // Whether the configuration word protects program memory or the data EEPROM.
    bool Protected() const;
    bool ProgramProtected() const { return FirstProtected() < ProgramWords(); }
    bool EepromProtected() const;

    // The factory's calibration in cells a bulk erase takes, where the sheet
    // has it: the OSCCAL word (the last program word) and the configuration
    // word's factory bits, as the factory left them on this chip; LoseOsccal
    // leaves them as an erase does (the `osccal-lost` fault).
    void SetFactoryCalibration(uint16_t osccal, uint16_t bandgap);
    void LoseOsccal();
    std::optional<uint16_t> Osccal() const; // none where the sheet has no OSCCAL word

protected:
    void OnEnterProgramming() override;
    bool TakesKey() const override;
    void OnLeaveProgramming() override;
    void OnClockEdge() override;
    void OnCommand(const IcspCommand* command, uint8_t code) override;
    void OnLoad(const IcspCommand& command, uint16_t word) override;
    uint16_t OnRead(const IcspCommand& command) override;

private:
    enum class Latched : uint8_t { Program, Data };
    enum class Bulk : uint8_t { None, Program, Data };
    enum class Space : uint8_t { Program, Configuration, Eeprom };
    struct CellRef {
        Space space;
        uint16_t index; // the word address, or the EEPROM byte's
    };
    // One cell of a cycle under way: what it held, what the cycle leaves in it,
    // and what it was sent (a write) or blank (an erase).
    struct CellChange {
        CellRef cell;
        uint16_t before;
        uint16_t after;
        uint16_t intended;
    };
    struct Cycle {
        bool pending = false;
        bool externallyTimed = false;
        uint64_t startNs = 0;
        uint64_t neededNs = 0;
        std::vector<CellChange> cells;
    };
    // The cells of a cycle End Programming ended, until TDIS has passed.
    struct Discharge {
        bool pending = false;
        uint64_t endsNs = 0;
        std::vector<CellChange> cells;
    };

    std::optional<CellRef> CellAt(uint16_t address) const; // none where there is no memory
    uint16_t Value(CellRef cell) const;
    void Store(CellRef cell, uint16_t value);
    void MarkFailed(CellRef cell, bool failed);
    // What a read returns: the cell, or 0 where code protection hides it.
    uint16_t ReadBack(uint16_t address) const;
    // The first program word the configuration word protects (ProgramWords: none).
    uint16_t FirstProtected() const;
    // A command began before TDIS passed: the cells End Programming ended, half written.
    void DisturbDischargingCells();
    uint16_t ConfigWord() const { return config_[ConfigWordAddress() - ConfigBase()]; }
    // A value as the cell keeps it: the bits a configuration word does not
    // implement read 1.
    uint16_t AsKept(CellRef cell, uint16_t value) const;
    bool IsCalibration(uint16_t address) const;
    uint16_t EepromAddress() const {
        return EepromBytes() > 0 ? static_cast<uint16_t>(counter_ % EepromBytes()) : 0;
    }
    bool InConfigSpace() const { return counter_ >= ConfigBase(); }
    void Increment();
    void Remember(const IcspCommand* command);
    // Begin Programming or Begin Erase/Programming: a bulk erase armed before it,
    // or a write of what is latched.
    void Begin(bool eraseFirst, Bulk bulk, bool byProgrammer);
    // The loaded latches into the counter's block, or the data latch into its byte.
    void WriteLatched(bool eraseFirst, bool byProgrammer);
    // What Bulk Erase Program Memory takes with the counter where it is.
    uint8_t ProgramErase() const;
    void StartRowErase();
    // An erase cycle of these cells.
    void StartEraseOf(const std::vector<CellRef>& cells, uint64_t neededNs, bool byProgrammer);
    // A cycle of these changes; one timed by the chip shows its result at once.
    void StartCycle(std::vector<CellChange> changes, uint64_t neededNs, bool externallyTimed);
    // Ends the cycle under way, as far as the time since its start allowed.
    void EndCycle();
    void EmptyLatches();
    void EraseAll(); // every memory at once, without a cycle

    const ChipSheet* sheet_;
    std::array<uint16_t, kMostProgramWords> program_{};
    std::array<uint16_t, kMostConfigSpaceWords>
        config_{}; // from ConfigBase(), where there are cells
    uint16_t deviceId_ = 0;
    uint16_t revision_ = 0;
    std::bitset<kMostProgramWords> stuck_;
    std::array<uint8_t, kMostEepromBytes> eeprom_{};

    uint16_t counter_ = 0;
    std::array<uint16_t, kMostLatches> latches_{};
    uint32_t loadedLatches_ = 0; // one bit a latch
    uint8_t dataLatch_ = kBlankByte;
    bool dataLoaded_ = false;
    Latched latched_ = Latched::Program;
    Bulk bulk_ = Bulk::None;
    std::array<const IcspCommand*, 2> recent_{}; // the latest command first; null: unknown
    Cycle cycle_;
    Discharge discharge_;
    bool worstCase_ = false;

    WriteMark lastWrite_;
    std::bitset<kMostProgramWords> programFailed_;
    std::bitset<kMostConfigSpaceWords> configFailed_;
    std::bitset<kMostEepromBytes> eepromFailed_;
};

} // namespace korvex::sim
