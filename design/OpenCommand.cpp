// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCommand.h"

#include "HexFile.h"
#include "HexRecord.h"
#include "WindowMemoryMap.h"

#include <algorithm>

namespace korvex {

int32_t CountWords(std::string_view text) {
    int32_t count = 0;
    WalkRecords(text, [&count](const HexRecord& record) {
        if (!record.hasHeader) {
            return false; // not a record, cut short, or the end-of-file record
        }
        if (record.type == kDataRecord) {
            for (uint8_t i = 0; i < record.wordsRead; ++i) {
                const auto address = static_cast<uint16_t>(record.WordAddress() + i);
                count += WordDestination(record.byteAddress, address) != Destination::Nowhere;
            }
        }
        return true;
    });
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
