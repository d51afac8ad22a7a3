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

ChipFound FindChip(Link& link, const Device* named, bool force, const FrontEndWords& words) {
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
    found.identity = ReadIdentity(link, named != nullptr ? *named : WindowDevice());
    if (auto lost = PortLostNow(link)) {
        return *lost;
    }
    const uint16_t id = found.identity.deviceId;
    const auto failed = [&found](Outcome outcome, std::string message) {
        ChipFound kept = Failed(outcome, std::move(message));
        kept.identity = found.identity;
        return kept;
    };
    if (NoChipAnswers(id)) {
        return failed(Outcome::NoChip, NoAnswerCheck(found.identity, link.Delay(), words).text);
    }
    const Device* device = IdentifyDevice(id);
    if (named == nullptr) {
        if (device == nullptr) {
            return failed(Outcome::UnknownDevice,
                          UnknownDeviceText(id) + "; " + words.Doctor() + " tells more");
        }
        found.device = device;
        return found;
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
