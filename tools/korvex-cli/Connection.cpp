// SPDX-License-Identifier: GPL-3.0-or-later
#include "Connection.h"

#include "AtomicFile.h"
#include "BuiltInAdapters.h"
#include "ChipState.h"
#include "HexText.h"
#include "SimulatedChipState.h"
#include "SimulatedWiring.h"
#include "Wiring.h"

namespace korvex::cli {

namespace {} // namespace

PortArgument ParsePort(const std::string& text) {
    PortArgument port;
    if (text == "lpt1" || text == "lpt2") {
        port.lpt = text == "lpt1" ? 1 : 2;
    } else if (text.rfind("/dev/", 0) == 0) {
        port.kind = PortArgument::Kind::Device;
        port.device = text;
    } else if (text.rfind("gpio:", 0) == 0) {
        port.kind = PortArgument::Kind::Gpio;
        port.device = text.substr(5);
    } else {
        port.kind = PortArgument::Kind::Sim;
        port.stateFile = text.size() > 4 ? text.substr(4) : "";
    }
    return port;
}

Connection::Connection(PortArgument port, const sim::FaultSet& faults, const Device* named,
                       Adapter adapter, const Adapter& board)
    : port_(std::move(port)), faults_(faults), named_(named), wiredAs_(std::move(adapter)),
      precise_(&scheduling_),
      adapter_(chip_, wiring::kLpt1Base,
               port_.kind == PortArgument::Kind::Sim ? tools::SimulatedWiring(board)
                                                     : sim::kKorvexWiring) {
    adapter_.SetClock(&clock_);
    if (port_.kind == PortArgument::Kind::Gpio) {
        gpio_.emplace(port_.device, wiredAs_);
        return;
    }
    if (port_.kind != PortArgument::Kind::Sim) {
        ports_.emplace(system_);
        if (port_.kind == PortArgument::Kind::Device) {
            ports_->UseDevice(port_.device);
        }
        // Korvex's own adapter is claimed as the window claims it.
        if (!wiredAs_.SameWiring(KorvexAdapter())) {
            ports_->SetIdle(ParallelPortLines::IdleRegister(wiredAs_, wiring::kControlOffset),
                            ParallelPortLines::IdleRegister(wiredAs_, wiring::kDataOffset));
        }
    }
}

bool Connection::Load(std::string& error, const std::function<void()>& waiting,
                      const std::function<bool()>& stop) {
    if (!Simulated()) {
        return true;
    }
    const Device* device = named_ != nullptr ? named_ : &WindowDevice();
    std::optional<ChipState> state;
    if (!port_.stateFile.empty()) {
        const std::string& file = port_.stateFile;
        state_ = platform::LockedFile::Open(file, error, 10'000, waiting, stop);
        if (!state_) {
            error = "cannot use the simulated chip's file " + file + ": " + error;
            return false;
        }
        if (!state_->Contents().empty()) {
            state = ParseChipState(state_->Contents(), *device, error);
            if (!state) {
                error =
                    "the simulated chip's file " + file + " is not one korvex-cli wrote: " + error;
                return false;
            }
            const Device* kept =
                state->deviceId ? IdentifyDevice(*state->deviceId) : &WindowDevice();
            if (kept == nullptr) {
                error = "the simulated chip's file " + file + " keeps device ID " +
                        HexH(*state->deviceId) + ", which names no device Korvex knows";
                return false;
            }
            if (named_ != nullptr && kept != named_) {
                error = "the simulated chip in " + file + " is a " + kept->name + ", not a " +
                        named_->name + ": use another file for a " + named_->name;
                return false;
            }
            device = kept;
        }
    }
    const sim::ChipSheet* sheet = sim::FindSheet(device->name);
    if (sheet == nullptr) {
        error = std::string("the simulated chip cannot be a ") + device->name;
        return false;
    }
    chip_.SetSheet(*sheet);
    simulated_ = device;
    if (state) {
        tools::Restore(chip_, *state);
    }
    found_ = FormatChipState(tools::ImageOf(chip_));
    sim::ApplyFaults(faults_, adapter_, chip_);
    loaded_ = FormatChipState(tools::ImageOf(chip_));
    return true;
}

bool Connection::Save(std::string& error) {
    if (!state_) {
        return true;
    }
    std::string now = FormatChipState(tools::ImageOf(chip_));
    if (now == loaded_) {
        if (!state_->Made()) {
            return true; // nothing the command did changed the chip
        }
        now = found_; // a new chip: kept as it is, without the faults it was given
    }
    if (state_->ReadOnly()) {
        error = "cannot save the simulated chip to " + port_.stateFile +
                ": it cannot be written (the file keeps the chip as it was before this command)";
        return false;
    }
    auto file = platform::AtomicFile::Begin(port_.stateFile, error);
    if (!file || !file->Commit(now, error)) {
        error = "cannot save the simulated chip to " + port_.stateFile + ": " + error +
                " (the file keeps the chip as it was before this command)";
        return false;
    }
    state_->Replaced();
    return true;
}

PortBackend& Connection::Port() {
    if (recorder_) {
        return *recorder_;
    }
    if (gpio_) {
        return *gpio_;
    }
    if (ports_) {
        return *ports_;
    }
    return adapter_;
}

void Connection::Trace(TraceSink sink) {
    if (gpio_) {
        gpio_->SetTrace(sink);
    }
    // The recorder passes the waits on to the ones the command would have had.
    WaitService& waits = Waits();
    PortBackend& port = Port();
    recorder_.emplace(&port, std::move(sink), 0, &waits);
}

std::optional<std::string> Connection::Acquire() {
    return Port().Acquire(Base());
}

Link& Connection::LinkAt(int32_t delay) {
    if (!link_) {
        LineBackend* lines = nullptr;
        if (gpio_) {
            lines = &*gpio_;
        } else {
            lines = &parallel_.emplace(wiredAs_, Port(), Base());
        }
        link_.emplace(*lines, Waits(), delay);
        link_->AllowEntries(allowHighVoltage_, allowKey_);
    }
    link_->SetDelay(delay);
    return *link_;
}

std::string Connection::Place() const {
    if (gpio_) {
        return "the GPIO chip " + gpio_->ChipName();
    }
    char base[8];
    std::snprintf(base, sizeof base, "%03X", static_cast<unsigned>(Base()));
    return std::string("the port at ") + base + "H";
}

WaitService& Connection::Waits() {
    if (recorder_) {
        return *recorder_;
    }
    // The simulated chip needs no real waiting, but its clock follows what the
    // waits ask for.
    if (Simulated()) {
        return clock_;
    }
    return precise_;
}

uint16_t Connection::Base() const {
    return Lpt2() ? wiring::kLpt2Base : wiring::kLpt1Base;
}

} // namespace korvex::cli
