// SPDX-License-Identifier: GPL-3.0-or-later
#include "Configuration.h"

#include "MemoryMap.h"

#include <algorithm>
#include <cstdio>

namespace korvex {

namespace {

std::string Range(uint32_t first, uint32_t last) {
    char text[24];
    std::snprintf(text, sizeof text, "%04XH-%04XH", first, last);
    return text;
}

uint16_t WordOf(std::span<const uint16_t> words, uint8_t index) {
    return index < words.size() ? words[index] : memory::kBlankWord;
}

bool DefinedFor(const Setting& s, const Device& device) {
    return (s.minWords == 0 || device.programWords >= s.minWords) &&
           (s.maxWords == 0 || device.programWords <= s.maxWords);
}

// The field's setting, or its `otherwise`, or null for a value it does not define.
const Setting* SettingOf(const Field& field, const Device& device,
                         std::span<const uint16_t> words) {
    const uint16_t value = WordOf(words, field.word) & field.mask;
    for (const Setting& s : field.settings) {
        if (s.value == value && DefinedFor(s, device)) {
            return &s;
        }
    }
    return field.otherwise;
}

// Whether the device implements any bit of the field (the devices of a
// family may lack some of its fields).
bool Implements(const Device& device, const Field& field) {
    const auto address = static_cast<uint16_t>(memory::ConfigFirst(device) + field.word);
    return field.word < device.configWords && (field.mask & ReadBackMask(device, address)) != 0;
}

std::string TextOf(const Setting& s, const Device& device) {
    std::string text = s.text;
    if (const auto at = text.find("{range}"); at != std::string::npos) {
        text.replace(at, 7, Range(s.first.Of(device.programWords), s.last.Of(device.programWords)));
    }
    return text;
}

} // namespace

std::string BitsOf(uint16_t value, uint16_t mask) {
    std::string bits;
    for (int n = 13; n >= 0; --n) {
        if (((mask >> n) & 1U) != 0) {
            bits += ((value >> n) & 1U) != 0 ? '1' : '0';
        }
    }
    return bits;
}

std::string Protection::Describe() const {
    std::string text;
    if (program) {
        text = "program memory " + Range(programFirst, programLast);
    }
    if (eeprom) {
        text += text.empty() ? "the data EEPROM" : " and the data EEPROM";
    }
    return text;
}

std::string Protection::Sentence() const {
    return Describe() + (program && eeprom ? " are protected" : " is protected");
}

std::string Protection::ReadsAsZeros() const {
    return Describe() + (program && eeprom ? " are protected and read as zeros"
                                           : " is protected and reads as zeros");
}

std::vector<ConfigField> DescribeConfiguration(const Device& device,
                                               std::span<const uint16_t> words) {
    std::vector<ConfigField> described;
    for (const Field& field : device.family->fields) {
        if (!Implements(device, field)) {
            continue;
        }
        const Setting* s = SettingOf(field, device, words);
        const uint16_t value = WordOf(words, field.word) & field.mask;
        described.push_back({field.name, s != nullptr ? TextOf(*s, device)
                                                      : "setting " + BitsOf(value, field.mask) +
                                                            ", which this device does not define"});
    }
    return described;
}

Protection ProtectionOf(const Device& device, std::span<const uint16_t> words) {
    Protection p;
    for (const Field& field : device.family->fields) {
        if (!Implements(device, field)) {
            continue;
        }
        const Setting* s = SettingOf(field, device, words);
        if (s == nullptr) {
            continue;
        }
        if ((s->effects & setting::kProtectsProgram) != 0) {
            const auto first = static_cast<uint16_t>(s->first.Of(device.programWords));
            const auto last = static_cast<uint16_t>(s->last.Of(device.programWords));
            // Where two fields protect, the wider protection counts.
            p.programFirst = p.program ? std::min(p.programFirst, first) : first;
            p.programLast = p.program ? std::max(p.programLast, last) : last;
            p.program = true;
        }
        if ((s->effects & setting::kProtectsEeprom) != 0) {
            p.eeprom = true;
        }
    }
    return p;
}

uint8_t EffectsOf(const Device& device, std::span<const uint16_t> words) {
    uint8_t effects = 0;
    for (const Field& field : device.family->fields) {
        if (Implements(device, field)) {
            if (const Setting* s = SettingOf(field, device, words)) {
                effects |= s->effects;
            }
        }
    }
    return effects;
}

uint16_t ReadBackMask(const Device& device, uint16_t address) {
    const uint16_t first = memory::ConfigFirst(device);
    if (address >= first && address <= memory::ConfigLast(device)) {
        const uint16_t own = device.configBits.at(address - first);
        return own != 0 ? own : device.family->implemented.at(address - first);
    }
    return memory::kWordMask;
}

uint16_t KeptSetByEntry(const Device& device, Entry entry, uint16_t address, uint16_t value) {
    const uint16_t first = memory::ConfigFirst(device);
    if (entry != Entry::Key || address < first || address > memory::ConfigLast(device)) {
        return 0;
    }
    return static_cast<uint16_t>(device.family->keptSetByKey.at(address - first) & ~value &
                                 ReadBackMask(device, address));
}

uint16_t AsKeptByEntry(const Device& device, Entry entry, uint16_t address, uint16_t value) {
    return static_cast<uint16_t>(value | KeptSetByEntry(device, entry, address, value));
}

} // namespace korvex
