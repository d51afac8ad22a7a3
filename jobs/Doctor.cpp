// SPDX-License-Identifier: GPL-3.0-or-later
#include "Doctor.h"

#include "AdapterCheck.h"
#include "Configuration.h"
#include "DeviceNotes.h"
#include "DeviceTable.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace korvex::jobs {

namespace {

// Five reads at the link's Delay, as `like`: the identity when they all agree.
std::optional<Identity> AgreeingReads(Link& link, const Device& like) {
    const Identity first = ReadIdentity(link, like);
    for (int i = 1; i < kReadsThatMustAgree; ++i) {
        const Identity again = ReadIdentity(link, like);
        if (again.deviceId != first.deviceId || again.configuration != first.configuration) {
            return std::nullopt;
        }
    }
    return first;
}

const char* kLowAdvice =
    "Check the target's supply and look for a short of the data line (RB7) to ground.";

// Where the data line follows the PC but no chip answers `at`.
std::string NoProgrammingMode(const std::string& at) {
    return "the adapter is there (the data line follows the PC), but no chip answers " + at +
           ": the chip does not enter programming mode. Check the programming voltage (about "
           "13 V) at MCLR and the target's supply";
}

// Entered by the key: what keeps a chip from answering it.
const char* kNoAnswerToTheKey =
    "the chip does not enter programming mode by the low-voltage key. Check that the "
    "adapter's mclr line reaches MCLR and holds it low, the target's supply, and the clock and "
    "data lines; a chip whose LVP bit is off (configuration word 2) does not answer the key at "
    "all: it enters programming mode only by a programming voltage on MCLR (an adapter with a "
    "vpp line, --entry hv), which can turn LVP on again by an erase.";

bool ByKey(Link& link, const Identity& identity) {
    return identity.readAs != nullptr &&
           Algorithm(link, *identity.readAs).EntryToUse() == Entry::Key;
}

// The configuration words of `device` as the chip holds them, from the first.
std::vector<uint16_t> ConfigurationWords(Link& link, const Device& device) {
    Algorithm algorithm(link, device);
    std::vector<CellRead> cells;
    for (uint16_t a = memory::ConfigFirst(device); a <= memory::ConfigLast(device); ++a) {
        cells.push_back({a});
    }
    std::vector<uint16_t> words;
    for (const CellRead& cell : ReadCells(algorithm, std::move(cells)).cells) {
        words.push_back(cell.value);
    }
    return words;
}

} // namespace

std::string Check::Line() const {
    const char* tag = verdict == Verdict::Ok     ? "[ ok ]"
                      : verdict == Verdict::Fail ? "[fail]"
                                                 : "[note]";
    return std::string(tag) + " " + name + ": " + text;
}

int32_t Timing::Recommended() const {
    return std::clamp<int32_t>(2 * smallest.value_or(kMostDelay), 1, kMostDelay);
}

Timing FindReliableDelay(Link& link, JobView* view, const Device* like) {
    const int32_t chosen = link.Delay();
    std::vector<const Device*> readers{like};
    if (like == nullptr) {
        readers = IdentityReaders(link);
    }
    Timing timing;
    for (int32_t delay = 0; delay <= kMostDelay; ++delay) {
        if (view != nullptr && view->StopRequested()) {
            break;
        }
        if (view != nullptr) {
            view->Progress("Trying each Delay", delay, kMostDelay + 1);
        }
        link.SetDelay(delay);
        for (const Device* reader : readers) {
            const auto identity = AgreeingReads(link, *reader);
            if (identity && !NoChipAnswers(identity->deviceId)) {
                timing.smallest = delay;
                timing.identity = *identity;
                break;
            }
        }
        if (timing.smallest) {
            break;
        }
    }
    link.SetDelay(chosen);
    return timing;
}

std::optional<std::string> TimingAdvice(Link& link, JobView* view) {
    const Timing timing = FindReliableDelay(link, view);
    if (!timing.smallest || *timing.smallest <= link.Delay()) {
        return std::nullopt;
    }
    return "try a larger --delay: the chip reads reliably only from Delay " +
           std::to_string(*timing.smallest) + " (use --delay " +
           std::to_string(timing.Recommended()) + ", or --delay auto)";
}

Check CableCheck(DataLine line) {
    using V = Check::Verdict;
    switch (line) {
    case DataLine::Follows:
        return {V::Ok, "cable",
                "the data line follows the PC: low when it pulls it low, high when it lets go"};
    case DataLine::StaysHigh:
        return {V::Fail, "cable",
                "nothing answers on the cable: the data line stays high even while the PC "
                "pulls it low. Check that the adapter is plugged into this port and that its "
                "cable reaches the target."};
    case DataLine::StaysLow:
        return {V::Fail, "cable",
                std::string("the data line stays low even when the PC lets go: the target or "
                            "the adapter has no supply, or the line is shorted. ") +
                    kLowAdvice};
    case DataLine::Inverted:
        break;
    }
    return {V::Fail, "cable",
            "the data line reads the opposite of what the PC drives: this is not a Korvex "
            "adapter, or it is wired otherwise."};
}

Check NoAnswerCheck(const Identity& identity, int32_t delay, const FrontEndWords& words,
                    bool byKey) {
    const std::string at = "at Delay " + std::to_string(delay);
    if (identity.deviceId == 0x3FFF && byKey) {
        return {Check::Verdict::Fail, "chip",
                "the adapter is there (the data line follows the PC), but no chip answers " + at +
                    ": " + kNoAnswerToTheKey + " " + words.Doctor() + " tries every Delay."};
    }
    if (identity.deviceId == 0x3FFF) {
        return {Check::Verdict::Fail, "chip",
                NoProgrammingMode(at) + "; " + words.Doctor() + " tries every Delay."};
    }
    return {Check::Verdict::Fail, "chip",
            "the data line stays low while the chip should answer " + at +
                ": an unpowered target, or a short. " + kLowAdvice};
}

Diagnosis Diagnose(Link& link, JobView* view, const Device* named,
                   const std::function<void(const Check&)>& checked, const FrontEndWords& words) {
    Diagnosis d;
    using V = Check::Verdict;
    const auto add = [&d, &checked](Check check) {
        d.checks.push_back(std::move(check));
        if (checked) {
            checked(d.checks.back());
        }
    };
    const auto fail = [&d, &add](const std::string& name, const std::string& text) {
        add({V::Fail, name, text});
        d.healthy = false;
    };
    // Where the device needs Vpp first and the adapter cannot: a likely cause
    // when no chip answers, a warning when one does.
    const auto powerNote = [&add, &link](const Device* device) {
        if (device == nullptr) {
            return;
        }
        if (const auto note = PowerOrderCheck(link, *device)) {
            add(*note);
        }
        for (const std::string& note : BenchNotes(*device)) {
            add({V::Note, "bench", note});
        }
    };
    // A device without a device ID word reads 3FFFH there, as no chip does.
    const auto withoutId = [&add](const Device* device) {
        const Device* without = device != nullptr ? device : DeviceWithoutId();
        if (without != nullptr && !without->HasDeviceId()) {
            add({V::Note, "device",
                 std::string("a ") + without->name +
                     " has no device ID word, so a blank one reads as no chip here and "
                     "--device auto cannot find one: give --device " +
                     without->name + " to program it"});
        }
    };

    if (const auto why = CannotEnter(link, named)) {
        fail("entry", *why);
        return d;
    }
    if (LineBackend* lines = link.Lines()) {
        const Check cable = CheckCable(*lines, words);
        add(cable);
        if (cable.verdict == V::Fail) {
            d.healthy = false;
            return d;
        }
    }

    const int32_t chosen = link.Delay();
    const std::string at = "at Delay " + std::to_string(chosen);
    const Identity first = ReadAnyIdentity(link, named);
    const bool answers = !NoChipAnswers(first.deviceId);
    d.timing = FindReliableDelay(link, view, named);
    if (answers) {
        add({V::Ok, "chip",
             "a chip answers " + at + ": device ID " + HexDigits(first.deviceId) + "H"});
    } else if (d.timing.smallest) {
        fail("chip", "no answer " + at + ", but one from Delay " +
                         std::to_string(*d.timing.smallest) +
                         " up: the chip is slower than this PC at Delay " + std::to_string(chosen) +
                         " (see timing).");
    } else if (first.deviceId == 0x3FFF && ByKey(link, first)) {
        fail("chip", std::string("the adapter is there (the data line follows the PC), but no "
                                 "chip answers at any Delay: ") +
                         kNoAnswerToTheKey);
        return d;
    } else if (first.deviceId == 0x3FFF) {
        fail("chip", NoProgrammingMode("at any Delay") + ".");
        if (link.Abilities().supplyFromPort) {
            add({V::Note, "supply",
                 "this adapter takes the target's supply and the programming voltage from the "
                 "port's own signal levels: it needs a serial port with RS-232's +/-12 V (a "
                 "laptop's port or a USB serial cable may swing too little to reach 13 V), and "
                 "the target may draw only a couple of milliamperes (a chip on its own board "
                 "with other parts on its supply rarely enters programming mode)"});
        }
        withoutId(named);
        if (named != nullptr) {
            powerNote(named);
        } else if (const auto note = PowerOrderCheckOfAll(link)) {
            add(*note);
        }
        return d;
    } else {
        fail("chip", "the data line stays low while the chip should answer: an unpowered "
                     "target, or a short. " +
                         std::string(kLowAdvice));
        powerNote(named);
        return d;
    }
    if (!d.timing.smallest) {
        fail("timing", "no Delay from 0 to 100 reads the chip the same five times running: "
                       "check the cable's length and its connections.");
        return d;
    }
    const Identity identity = answers ? first : d.timing.identity;

    const std::vector<const Device*> all = DevicesOf(identity);
    const Device* device = all.empty() ? nullptr : all.front();
    if (named != nullptr && std::find(all.begin(), all.end(), named) != all.end()) {
        device = named;
    }
    if (device == nullptr) {
        fail("device", UnknownDeviceText(identity.deviceId) + ".");
    } else {
        std::string text = std::string(device->name) + " revision " +
                           std::to_string(RevisionOf(*device, identity)) + " (device ID " +
                           HexDigits(identity.deviceId) + "H)";
        if (all.size() > 1 && device != named) {
            text = DeviceList([&all](const Device& d) {
                       return std::find(all.begin(), all.end(), &d) != all.end();
                   }) +
                   ", which share the device ID " + HexDigits(identity.deviceId) +
                   "H: the ID cannot tell them apart, so give --device to name the chip";
        } else if (device != &WindowDevice()) {
            text += "; " + words.OtherDevice();
        }
        add({V::Ok, "device", text});
        powerNote(device);
        if (const auto vpp = ProgrammingVoltageCheck(link, *device)) {
            add(*vpp);
        }
    }

    if (answers) {
        link.SetDelay(chosen);
        if (AgreeingReads(link, *identity.readAs)) {
            add({V::Ok, "stable",
                 "five reads of the device ID and the configuration word agree " + at});
        } else {
            fail("stable", "five reads " + at + " do not agree: use a larger Delay.");
        }
    }

    const int32_t smallest = *d.timing.smallest;
    const int32_t recommended = d.timing.Recommended();
    const std::string timing = "the smallest reliable Delay is " + std::to_string(smallest) +
                               "; use Delay " + std::to_string(recommended);
    if (chosen < smallest) {
        fail("timing", timing + " (" + words.UseDelay(recommended) +
                           "): this PC is too fast for the chip at Delay " +
                           std::to_string(chosen) + ".");
    } else {
        add({V::Ok, "timing", timing});
    }

    if (device != nullptr && device->family->key) {
        // The low-voltage key: whether the chip takes it.
        link.SetDelay(std::max(chosen, smallest));
        const std::vector<uint16_t> words = ConfigurationWords(link, *device);
        link.SetDelay(chosen);
        if ((EffectsOf(*device, words) & setting::kKeyRefused) != 0) {
            add({V::Note, "low-voltage programming",
                 std::string("LVP is off (configuration word 2 ") +
                     HexDigits(words.size() > 1 ? words[1] : 0) +
                     "H): the chip does not answer the low-voltage key; only a programming "
                     "voltage on MCLR (" +
                     ProgrammingVoltageText(*device) +
                     ") enters programming mode, and an erase that way turns LVP on again"});
        }
    }
    if (device != nullptr) {
        const Protection protection = ProtectionOf(*device, identity.configuration);
        if (protection.Any()) {
            add({V::Note, "protection",
                 protection.Sentence() + " (configuration word " +
                     HexDigits(identity.configuration) + "H); Program erases the chip first"});
        }
    }
    return d;
}

} // namespace korvex::jobs
