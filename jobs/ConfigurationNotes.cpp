// SPDX-License-Identifier: GPL-3.0-or-later
#include "ConfigurationNotes.h"

#include "Configuration.h"
#include "HexText.h"
#include "MemoryMap.h"

namespace korvex::jobs {

namespace {

// "bit 10", "bits 4, 5 and 12"
std::string BitsText(uint16_t bits) {
    std::vector<int> numbers;
    for (int n = 0; n < 14; ++n) {
        if (((bits >> n) & 1U) != 0) {
            numbers.push_back(n);
        }
    }
    std::string text = numbers.size() == 1 ? "bit " : "bits ";
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        text += (i == 0                    ? ""
                 : i + 1 == numbers.size() ? " and "
                                           : ", ") +
                std::to_string(numbers[i]);
    }
    return text;
}

void AboutTheWords(const Algorithm& a, const std::vector<uint16_t>& words,
                   std::vector<std::string>& notes) {
    const Device& device = a.GetDevice();
    const std::string at = HexH(memory::ConfigFirst(device)) + " (" + HexH(words.front()) + ")";
    const Protection p = ProtectionOf(device, words);
    const uint8_t effects = EffectsOf(device, words);
    if (p.Any()) {
        notes.push_back(at + " turns protection on: once it is written, " + p.ReadsAsZeros() +
                        " until the chip is erased");
    }
    if ((effects & setting::kMixed) != 0) {
        notes.push_back(at + " has code-protection bits that disagree (they are meant to be set "
                             "alike): the chip may take the stricter setting");
    }
    if (p.program && (p.programFirst != 0 || p.programLast + 1U != device.programWords)) {
        notes.push_back(at + " protects part of program memory only (" + HexH(p.programFirst) +
                        "-" + HexH(p.programLast) + "): the rest can be read back");
    }
    if ((effects & setting::kLowVoltageOn) != 0) {
        notes.push_back(at + " turns low-voltage programming on: the PGM pin is then no I/O pin, "
                             "and the chip enters programming mode whenever it is high; hold it "
                             "low in the circuit");
    }
    const uint8_t runsAtOnce = setting::kMclrOff | setting::kInternalOscillator;
    // While LVP stays on, the enhanced mid-range's MCLR is MCLR whatever MCLRE says.
    const bool mclrKept = device.family->key && (effects & setting::kKeyRefused) == 0;
    if ((effects & runsAtOnce) == runsAtOnce && !mclrKept && a.EntryToUse() == Entry::VddFirst) {
        notes.push_back(at + " turns MCLR off with the internal oscillator, and programming mode "
                             "is entered here with Vdd before Vpp: once it is written the chip "
                             "runs its program as soon as it has its supply, which can keep it "
                             "from entering programming mode again");
    }
}

// The file turns low-voltage programming off (the enhanced mid-range's LVP):
// what that does to the key, entered by it or not.
void AboutTheKey(const Algorithm& a, const DeviceImage& image, const std::vector<uint16_t>& words,
                 std::vector<std::string>& notes) {
    const Device& device = a.GetDevice();
    if (!device.family->key || (EffectsOf(device, words) & setting::kKeyRefused) == 0) {
        return;
    }
    for (uint16_t i = 0; i < words.size(); ++i) {
        const auto address = static_cast<uint16_t>(memory::ConfigFirst(device) + i);
        const uint16_t kept = KeptSetByEntry(device, Entry::Key, address, words[i]);
        if (kept == 0 || !image.cells.contains(address)) {
            continue;
        }
        const std::string at = HexH(address) + " (" + HexH(words[i]) + ")";
        if (a.EntryToUse() == Entry::Key) {
            notes.push_back(at +
                            " turns low-voltage programming off, which a chip entered by the "
                            "low-voltage key does not take: it keeps " +
                            BitsText(kept) + " set, and " + HexH(address) + " is verified as " +
                            HexH(static_cast<uint16_t>(words[i] | kept)) +
                            "; only an entry by a programming voltage (--entry hv) can clear it");
        } else {
            notes.push_back(at + " turns low-voltage programming off: once it is written the "
                                 "chip no longer answers the low-voltage key, only a programming "
                                 "voltage on MCLR (an erase that way turns it on again)");
        }
    }
}

} // namespace

std::vector<std::string> ConfigurationNotes(const Algorithm& algorithm, const DeviceImage& image) {
    std::vector<std::string> notes;
    const Device& device = algorithm.GetDevice();
    // The file's configuration words; those it does not set are blank.
    std::vector<uint16_t> words;
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        const auto cell = image.cells.find(a);
        words.push_back(cell != image.cells.end() ? cell->second : memory::kBlankWord);
    }
    if (image.cells.contains(memory::ConfigFirst(device))) {
        AboutTheWords(algorithm, words, notes);
    }
    AboutTheKey(algorithm, image, words, notes);
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        const auto cell = image.cells.find(a);
        if (cell == image.cells.end()) {
            continue;
        }
        const auto absent = static_cast<uint16_t>(memory::kWordMask & ~ReadBackMask(device, a));
        const auto cleared = static_cast<uint16_t>(~cell->second & absent);
        if (cleared != 0) {
            notes.push_back(HexH(a) + " (" + HexH(cell->second) + ") clears " + BitsText(cleared) +
                            ", which the " + device.name +
                            " does not implement: they read back as the chip has them and are "
                            "not verified");
        }
    }
    return notes;
}

} // namespace korvex::jobs
