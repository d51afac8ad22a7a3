// SPDX-License-Identifier: GPL-3.0-or-later
#include "Connection.h"

#include "AtomicFile.h"
#include "BuiltInAdapters.h"
#include "ChipState.h"
#include "HexText.h"
#include "SimulatedChipState.h"
#include "SimulatedWiring.h"
#include "Wiring.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace korvex::cli {

namespace {

// The device a state file's device ID word names: the one named where it is
// among those that share the ID; the device without an ID word for 3FFFH.
const Device* KeptDevice(uint16_t deviceIdWord, const Device* named) {
    const std::vector<const Device*> all = DevicesWithId(deviceIdWord);
    if (named != nullptr && std::find(all.begin(), all.end(), named) != all.end()) {
        return named;
    }
    if (all.empty() && deviceIdWord == memory::kBlankWord) {
        return DeviceWithoutId();
    }
    return all.empty() ? nullptr : all.front();
}

} // namespace

PortArgument ParsePort(const std::string& text) {
    PortArgument port;
    if (text == "lpt1" || text == "lpt2") {
        port.lpt = text == "lpt1" ? 1 : 2;
    } else if (text.rfind("/dev/", 0) == 0) {
        port.kind = PortArgument::Kind::Device;
        port.device = text;
    } else if (text == "gpio" || text.rfind("gpio:", 0) == 0) {
        port.kind = PortArgument::Kind::Gpio;
        port.device = text.size() > 5 ? text.substr(5) : ""; // empty: the adapter's chip
    } else if (text == "ftdi" || text.rfind("ftdi:", 0) == 0) {
        port.kind = PortArgument::Kind::Ftdi;
        const std::string rest = text.size() > 5 ? text.substr(5) : "";
        const std::size_t colon = rest.find(':');
        port.ftdi.serial = rest.substr(0, colon);
        if (colon != std::string::npos && colon + 1 < rest.size()) {
            port.ftdi.channel = static_cast<char>(std::toupper(rest[colon + 1]));
        }
    } else if (text.rfind("serial:", 0) == 0) {
        port.kind = PortArgument::Kind::Serial;
        port.device = text.substr(7);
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
    if (port_.kind == PortArgument::Kind::Ftdi) {
        ftdi_.emplace(port_.ftdi, wiredAs_);
        return;
    }
    if (port_.kind == PortArgument::Kind::Serial) {
        serial_.emplace(port_.device, wiredAs_);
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
                state->deviceId ? KeptDevice(*state->deviceId, named_) : &WindowDevice();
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
    } else if (state_ && state_->Made()) {
        // A new chip of its own: each factory trims its oscillator anew.
        std::random_device seed;
        std::uniform_int_distribution<int> trim(0, 63);
        std::uniform_int_distribution<int> bandgap(0, 3);
        chip_.SetFactoryCalibration(static_cast<uint16_t>(0x3400 | trim(seed) << 2),
                                    static_cast<uint16_t>(bandgap(seed) << 12));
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
    if (ftdi_) {
        return *ftdi_;
    }
    if (serial_) {
        return *serial_;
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
    if (ftdi_) {
        ftdi_->SetTrace(sink);
    }
    if (serial_) {
        serial_->SetTrace(sink);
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
    if (ftdi_) {
        // Batched: whole commands and their waits in each USB transfer.
        if (!streamLink_) {
            stream_.emplace(wiredAs_, *ftdi_, ftdi_->Name());
            streamLink_.emplace(*stream_, Waits(), delay);
        }
        streamLink_->SetDelay(delay);
        return *streamLink_;
    }
    if (!link_) {
        LineBackend* lines = nullptr;
        if (gpio_) {
            lines = &*gpio_;
        } else if (serial_) {
            lines = &*serial_;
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
        const std::string chip = gpio_->ChipText();
        return "the GPIO chip " + (chip.empty() ? gpio_->ChipName() : chip);
    }
    if (ftdi_) {
        return ftdi_->Name();
    }
    if (serial_) {
        return "the serial port " + serial_->Device();
    }
    char base[8];
    std::snprintf(base, sizeof base, "%03X", static_cast<unsigned>(Base()));
    return std::string("the port at ") + base + "H";
}

std::vector<std::string> Connection::LinesFound() const {
    return gpio_ ? gpio_->Found() : std::vector<std::string>{};
}

std::optional<std::string> Connection::PortNote() const {
    if (serial_ && serial_->OverUsb()) {
        return serial_->Device() +
               " is a USB serial cable: each change of a modem line costs about a millisecond "
               "there (a USB transfer), so a whole chip takes minutes; a PC's own serial port "
               "is far faster";
    }
    return std::nullopt;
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
