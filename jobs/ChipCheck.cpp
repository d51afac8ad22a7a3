// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipCheck.h"

#include "AdapterCheck.h"
#include "Doctor.h"
#include "HexText.h"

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

} // namespace

ChipFound FindChip(Link& link, const Device* named, bool force) {
    if (const auto why = CannotEnter(link, named)) {
        return Failed(Outcome::NoChip, *why);
    }
    if (LineBackend* lines = link.Lines()) {
        const Check cable = CheckCable(*lines);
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
    if (NoChipAnswers(id)) {
        const bool byKey = found.identity.readAs != nullptr &&
                           Algorithm(link, *found.identity.readAs).EntryToUse() == Entry::Key;
        return Failed(Outcome::NoChip, NoAnswerCheck(found.identity, link.Delay(), byKey).text);
    }
    const Device* device = DeviceOf(found.identity);
    if (named == nullptr) {
        if (device == nullptr) {
            return Failed(Outcome::UnknownDevice, "unknown device (device ID " + HexH(id) +
                                                      "): Korvex programs the " + DeviceList() +
                                                      "; korvex-cli doctor tells more");
        }
        found.device = device;
        return found;
    }
    if (device != named && !force) {
        const std::string is =
            device != nullptr ? std::string("a ") + device->name + " (device ID " + HexH(id) + ")"
                              : "of no device Korvex knows (device ID " + HexH(id) + ")";
        return Failed(Outcome::WrongDevice,
                      "the chip is " + is + ", not a " + named->name +
                          ": check the chip in the socket, or give --force to treat it as a " +
                          named->name);
    }
    found.device = named;
    return found;
}

} // namespace korvex::jobs
