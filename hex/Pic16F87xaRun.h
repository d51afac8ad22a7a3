// SPDX-License-Identifier: GPL-3.0-or-later
// The programming run of the PIC16F87XA: the file walked as the window's run
// walks it, with the same outcomes and messages (the verify message with the
// word address, the checksum message, the completion message with the count),
// but the chip erased with Chip Erase and program memory written eight words at
// a time through the write latches.
//
// A block is written when its last latch is loaded, and at the end of each
// record; its words can be read back only once the counter has passed them, so
// program memory is verified in one pass from a new entry into programming mode
// before the run moves on to the configuration space or the data EEPROM, and
// before the completion message. The ID locations are written through their
// latches one at a time and verified at once; the configuration word with the
// chip's own erase/write cycle; the data EEPROM as on the PIC16F87X.
#pragma once

#include "DeviceTable.h"
#include "ProgramCommand.h"

#include <map>
#include <memory>

namespace korvex {

// The run for a device of the table: the window's for the PIC16F87X, this one
// for the PIC16F87XA.
std::unique_ptr<ProgrammingRun> RunFor(const Device& device, ProgrammerState& state,
                                       ProgrammerView& view);

class Pic16F87xaRun : public ProgrammingRun {
public:
    using ProgrammingRun::ProgrammingRun;

protected:
    void EraseChip() override;
    bool ProgramMemoryWord(uint8_t high, uint8_t low) override;
    bool ConfigurationWord(uint16_t address, uint8_t high, uint8_t low) override;
    bool DataEepromByte(uint16_t address, uint8_t value) override;
    bool RecordWordsDone() override;
    bool BeforeCompletion() override;

private:
    void WriteBlock();
    // Reads back every program word written since the last pass; false (the
    // message shown) at the first that differs.
    bool VerifyProgramMemory();

    bool latched_ = false;                 // latches loaded and not yet written
    bool inConfigSpace_ = false;           // the counter is in 2000H-2007H
    std::map<uint16_t, uint16_t> written_; // program words awaiting their verify
};

} // namespace korvex
