// SPDX-License-Identifier: GPL-3.0-or-later
// What a command runs against: a real parallel port (LPT1, LPT2 or a ppdev
// device named by its path), or a simulated PIC16F877 whose memories can live in
// a HEX file between commands.
#pragma once

#include "DeviceTable.h"
#include "Faults.h"
#include "LinuxParallelPorts.h"
#include "NoWaits.h"
#include "PreciseWaits.h"
#include "ProgrammerView.h"
#include "Scheduling.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <optional>
#include <string>

namespace korvex::cli {

struct PortArgument {
    enum class Kind { Lpt, Device, Sim };
    Kind kind = Kind::Lpt;
    int lpt = 1;
    std::string device;    // Device: /dev/parportN
    std::string stateFile; // Sim: where the chip's memories live, if anywhere
    std::string text;      // as the user gave it
};

// lpt1, lpt2, /dev/parportN or sim[:FILE]; nothing, with `error`, for anything else.
std::optional<PortArgument> ParsePort(const std::string& text, std::string& error);

class Target {
public:
    // `faults` are given to the simulated adapter and chip; `simulated` is the
    // device the simulated chip is (null: the one its state file names, or a
    // PIC16F877).
    explicit Target(PortArgument port, const sim::FaultSet& faults = {},
                    const Device* simulated = nullptr);

    // Makes the simulated chip: the device, its memories from its state file
    // when it names one that exists (the file keeps the device ID, so the chip
    // stays the device it was), then the faults. False, with `error`, when that
    // file cannot be read as HEX.
    bool Load(std::string& error);
    // Saves them back to the state file, when there is one.
    bool Save(std::string& error) const;

    PortBackend& Port();
    WaitService& Waits();
    // The Options dialog's choice the command stands for, and the base it gives.
    PortChoice Choice() const;
    uint16_t Base() const;
    sim::SimulatedChip* Chip() { return port_.kind == PortArgument::Kind::Sim ? &chip_ : nullptr; }

private:
    // The simulated chip becomes a blank chip of that device, from its own sheet.
    bool Become(const Device& device, std::string& error);
    bool LoadState(std::string& error);

    PortArgument port_;
    sim::FaultSet faults_;
    const Device* simulated_;
    platform::RealLinuxSystem system_;
    std::optional<platform::LinuxParallelPorts> ports_;
    platform::ThreadScheduling scheduling_;
    platform::PreciseWaits precise_;
    sim::SimulatedChip chip_;
    sim::SimulatedAdapter adapter_;
    NoWaits noWaits_;
    sim::SimClock clock_{&noWaits_}; // the simulated chip's time: what the waits ask for
};

} // namespace korvex::cli
