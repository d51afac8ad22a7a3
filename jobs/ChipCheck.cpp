// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipCheck.h"

#include "AdapterCheck.h"
#include "Doctor.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <algorithm>

#include <cstdio>

namespace korvex::jobs {

namespace {

ChipFound Failed(Outcome outcome, std::string message) {
    ChipFound found;
    found.failure = JobResult::Failure(outcome, std::move(message));
    return found;
}

std::optional<ChipFound> PortLostNow(const Link& link) {
    if (const auto fault = link.Fault()) {
        return Failed(Outcome::PortLost, *fault);
    }
    return std::nullopt;
}

// "give --device PIC16F636 or --device PIC16F639"
std::string GiveOneOf(const std::vector<const Device*>& devices) {
    std::string text = "give ";
    for (std::size_t i = 0; i < devices.size(); ++i) {
        text += (i == 0                    ? ""
                 : i + 1 == devices.size() ? " or "
                                           : ", ") +
                std::string("--device ") + devices[i]->name;
    }
    return text;
}

// Where the device ID read names no device: the hint for a device that has none.
std::string WithoutIdHint() {
    const Device* device = DeviceWithoutId();
    if (device == nullptr) {
        return "";
    }
    return std::string("; a ") + device->name +
           " has no device ID word, so --device auto cannot find one: if the chip is one, give "
           "--device " +
           device->name;
}

// A device named that has no device ID word: taken as named, unless the ID
// read names another device.
ChipFound NamedWithoutId(ChipFound found, const Device& named, bool force,
                         const FrontEndWords& words) {
    const uint16_t id = found.identity.deviceId;
    const Device* other = IdentifyDevice(id);
    if (other != nullptr && !force) {
        return Failed(Outcome::WrongDevice, std::string("the chip is a ") + other->name +
                                                " (device ID " + HexH(id) + "), not a " +
                                                named.name +
                                                ", which has no device ID: check the chip "
                                                "in the socket, or " +
                                                words.Force(named.name));
    }
    found.device = &named;
    if (NoChipAnswers(found.identity.configuration)) {
        found.notes.push_back(std::string("a ") + named.name +
                              " has no device ID word, and this chip reads blank: korvex-cli "
                              "cannot tell it from no chip at all, so only the verify after "
                              "each write shows that a chip is there");
    }
    return found;
}

} // namespace

ChipFound FindChip(Link& link, const Device* named, bool force, const FrontEndWords& words) {
    if (const auto why = CannotEnter(link, named)) {
        return Failed(Outcome::NoChip, *why);
    }
    if (LineBackend* lines = link.Lines()) {
        const Check cable = CheckCable(*lines, words);
        if (auto lost = PortLostNow(link)) {
            return *lost;
        }
        if (cable.verdict == Check::Verdict::Fail) {
            return Failed(Outcome::NoChip, cable.text);
        }
    }
    ChipFound found;
    found.identity = ReadAnyIdentity(link, named);
    if (auto lost = PortLostNow(link)) {
        return *lost;
    }
    const uint16_t id = found.identity.deviceId;
    const auto failed = [&found](Outcome outcome, std::string message) {
        ChipFound kept = Failed(outcome, std::move(message));
        kept.identity = found.identity;
        return kept;
    };
    if (named != nullptr && !named->HasDeviceId()) {
        return NamedWithoutId(std::move(found), *named, force, words);
    }
    if (NoChipAnswers(id)) {
        if (id == memory::kBlankWord && !NoChipAnswers(found.identity.configuration) &&
            DeviceWithoutId() != nullptr) {
            return failed(Outcome::UnknownDevice, "a chip answers (its configuration word reads " +
                                                      HexH(found.identity.configuration) +
                                                      ") but has no device ID" + WithoutIdHint());
        }
        const bool byKey = found.identity.readAs != nullptr &&
                           Algorithm(link, *found.identity.readAs).EntryToUse() == Entry::Key;
        return failed(Outcome::NoChip,
                      NoAnswerCheck(found.identity, link.Delay(), words, byKey).text +
                          (id == memory::kBlankWord && !byKey ? WithoutIdHint() : ""));
    }
    const std::vector<const Device*> all = DevicesOf(found.identity);
    const Device* device = all.empty() ? nullptr : all.front();
    if (named == nullptr) {
        // An ID of a device the adapter cannot enter, read as a chip of
        // another kind: that device, refused.
        const Device* other = device != nullptr ? device : IdentifyDevice(id);
        if (other != nullptr) {
            if (const auto why = CannotEnter(link, other)) {
                return failed(Outcome::NoChip, *why + " (the chip's ID was read, nothing written)");
            }
        }
        if (device == nullptr) {
            return failed(Outcome::UnknownDevice,
                          UnknownDeviceText(id) + "; " + words.Doctor() + " tells more");
        }
        if (all.size() > 1) {
            return failed(Outcome::UnknownDevice,
                          "the device ID " + HexH(id) + " is shared by the " +
                              DeviceList([&all](const Device& d) {
                                  return std::find(all.begin(), all.end(), &d) != all.end();
                              }) +
                              ", which the chip's ID cannot tell apart: " + GiveOneOf(all));
        }
        found.device = device;
        return found;
    }
    if (std::find(all.begin(), all.end(), named) != all.end()) {
        device = named;
    }
    if (device != named && !force) {
        const std::string is =
            device != nullptr ? std::string("a ") + device->name + " (device ID " + HexH(id) + ")"
                              : "of no device Korvex knows (device ID " + HexH(id) + ")";
        return failed(Outcome::WrongDevice, "the chip is " + is + ", not a " + named->name +
                                                ": check the chip in the socket, or " +
                                                words.Force(named->name));
    }
    found.device = named;
    return found;
}

} // namespace korvex::jobs
