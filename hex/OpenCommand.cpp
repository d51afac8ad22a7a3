#include "OpenCommand.h"

#include "HexConvert.h"
#include "HexFile.h"
#include "MemoryMap.h"

#include <algorithm>

namespace korvex {

namespace {

// How many of the words first..first+count-1 lie within low..high.
int32_t WordsWithin(int32_t first, int32_t count, int32_t low, int32_t high) {
    const int32_t from = std::max(first, low);
    const int32_t to = std::min(first + count - 1, high);
    return std::max(0, to - from + 1);
}

} // namespace

int32_t CountWords(std::string_view text) {
    // As the reader reads: past the end every character is the end-of-file code.
    const auto at = [&text](std::size_t i) { return i < text.size() ? text[i] : kCtrlZ; };
    int32_t count = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i++] != ':') {
            continue;
        }
        const char countText[] = {at(i), at(i + 1)};
        const int32_t words = HexByte({countText, 2}) >> 1;
        i += 2; // the search for the next colon goes on right after the byte count
        if (words == 0) {
            break; // the end-of-file record
        }
        const char typeText[] = {at(i + 4), at(i + 5)};
        if (HexByte({typeText, 2}) != kDataRecord) {
            continue;
        }
        const int32_t first = HexWord(at(i), at(i + 1), at(i + 2), at(i + 3)) >> 1;
        count += WordsWithin(first, words, 0, kConfigLastWord);
        count += WordsWithin(first, words, kEepromFirstWord, kEepromLastWord);
    }
    return count;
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
    const int32_t count = CountWords(file.text);
    view.SetWordCount("  " + std::to_string(count));
    state.TotalWords = count;
    std::copy(file.text.begin(), file.text.end(), state.HexText.begin());
    state.HexLength = static_cast<int32_t>(file.text.size()) - 1;
    view.EnableProgram();
    return true;
}

} // namespace korvex
