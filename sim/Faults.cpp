// SPDX-License-Identifier: GPL-3.0-or-later
#include "Faults.h"

#include "SimClock.h"

#include <charconv>

namespace korvex::sim {

namespace {

// The number after "name:", in `base`, within 0..limit.
std::optional<uint32_t> Argument(std::string_view text, std::string_view name, int base,
                                 uint32_t limit) {
    if (text.size() <= name.size() + 1 || text.substr(0, name.size()) != name ||
        text[name.size()] != ':') {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(name.size() + 1);
    uint32_t value = 0;
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
    if (error != std::errc() || end != digits.data() + digits.size() || value > limit) {
        return std::nullopt;
    }
    return value;
}

constexpr uint32_t kStepUnits = 75; // delay units a Delay step adds before each bit

} // namespace

bool AddFault(FaultSet& set, std::string_view text, std::string& error) {
    if (text == "absent") {
        set.adapter.absent = true;
    } else if (text == "unpowered") {
        set.adapter.unpowered = true;
    } else if (text == "no-vpp") {
        set.adapter.noProgrammingVoltage = true;
    } else if (text == "protected") {
        set.protect = true;
    } else if (text == "osccal-lost") {
        set.osccalLost = true;
    } else if (text == "slow") {
        set.worstCase = true;
    } else if (const auto n = Argument(text, "slow", 10, 100); n && *n > 0) {
        set.slow = *n;
    } else if (const auto address =
                   Argument(text, "stuck", 16, SimulatedChip::kMostProgramWords - 1)) {
        set.stuck.push_back(static_cast<uint16_t>(*address));
    } else if (const auto id = Argument(text, "device", 16, 0x3FFF)) {
        set.deviceId = static_cast<uint16_t>(*id);
    } else {
        error = "unknown fault " + std::string(text) + " (" + kFaultNames +
                "; N 1..100, ADDR 0..1FFF and ID in hexadecimal)";
        return false;
    }
    return true;
}

void ApplyFaults(const FaultSet& set, SimulatedAdapter& adapter, SimulatedChip& chip) {
    adapter.SetFaults(set.adapter);
    chip.SetShortestBitPeriod(uint64_t{set.slow} * kStepUnits * SimClock::kDelayUnitNs);
    chip.SetWorstCase(set.worstCase);
    chip.ClearStuck();
    for (uint16_t address : set.stuck) {
        chip.SetStuck(address);
    }
    if (set.protect) {
        chip.Protect();
    }
    if (set.osccalLost) {
        chip.LoseOsccal();
    }
    chip.SetDeviceId(set.deviceId.value_or(chip.Sheet().deviceId));
}

std::string FaultNameError(std::string_view text) {
    FaultSet probe;
    std::string error;
    return AddFault(probe, text, error) ? std::string() : error;
}

} // namespace korvex::sim
