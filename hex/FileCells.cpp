// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileCells.h"

#include "HexRecord.h"
#include "WindowMemoryMap.h"

namespace korvex {

FileCells CellsOfText(std::string_view text) {
    FileCells cells;
    WalkRecords(text, [&cells](const HexRecord& record) {
        if (record.IsEndOfFile()) {
            cells.ending = RunOutcome::Completed;
            return false;
        }
        if (!record.hasHeader || record.wordsRead < record.Words() || !record.hasChecksum) {
            cells.ending = RunOutcome::NotIntelHex;
            return false;
        }
        if (!record.ChecksumMatches()) {
            cells.ending = RunOutcome::ChecksumFailed;
            return false;
        }
        if (record.type != kDataRecord) {
            return true;
        }
        for (uint8_t i = 0; i < record.wordsRead; ++i) {
            const auto address = static_cast<uint16_t>(record.WordAddress() + i);
            switch (WordDestination(record.byteAddress, address)) {
            case Destination::ProgramMemory:
            case Destination::Configuration:
                cells.words[address] = static_cast<uint16_t>(record.words[i] & 0x3FFF);
                break;
            case Destination::DataEeprom:
                cells.words[address] = record.Low(i);
                break;
            case Destination::Nowhere:
                break;
            }
        }
        return true;
    });
    return cells;
}

} // namespace korvex
