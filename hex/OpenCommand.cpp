#include "OpenCommand.h"

#include "HexFile.h"
#include "HexRecord.h"
#include "MemoryMap.h"

#include <algorithm>

namespace korvex {

int32_t CountWords(std::string_view text) {
    int32_t count = 0;
    // The same loop as the run's: the last character never starts a record.
    const auto last = static_cast<int32_t>(text.size()) - 1;
    for (int32_t pos = 0; pos < last; ++pos) {
        if (IsLineEnd(text[static_cast<std::size_t>(pos)])) {
            continue;
        }
        const HexRecord record = ReadHexRecord(text, pos);
        if (!record.hasHeader) {
            break; // not a record, cut short, or the end-of-file record
        }
        if (record.type == kDataRecord) {
            for (uint8_t i = 0; i < record.wordsRead; ++i) {
                const auto address = static_cast<uint16_t>(record.WordAddress() + i);
                if (WordDestination(record.byteAddress, address) != Destination::Nowhere) {
                    ++count;
                }
            }
        }
        if (!record.hasChecksum) {
            break; // the run stops at a record cut short
        }
        pos = record.passedOver;
    }
    return count;
}

void LoadText(ProgrammerState& state, std::string_view text) {
    const std::size_t length = std::min(text.size(), state.HexText.size());
    std::copy_n(text.begin(), length, state.HexText.begin());
    state.HexLength = static_cast<int32_t>(length) - 1;
    state.TotalWords = CountWords(text.substr(0, length));
}

bool OpenHexFile(ProgrammerState& state, ProgrammerView& view) {
    const auto path = view.ChooseFile();
    if (!path) {
        return false;
    }
    const HexFileText file = ReadHexFile(*path, kHexTextSize, state.HexFile);
    if (file.outcome == HexFileText::Outcome::Failed) {
        view.ShowError(file.errorText);
        return false;
    }
    if (file.outcome == HexFileText::Outcome::TooLarge) {
        view.ShowMessage(kFileTooLargeMessage);
        return false;
    }
    view.SetCaption("Korvex - " + *path);
    LoadText(state, file.text);
    view.SetWordCount("  " + std::to_string(state.TotalWords));
    view.EnableProgram();
    return true;
}

} // namespace korvex
