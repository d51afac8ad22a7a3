// SPDX-License-Identifier: GPL-3.0-or-later
#include "Target.h"

#include "FileCells.h"
#include "HexFile.h"
#include "HexWriter.h"
#include "Wiring.h"

#include <filesystem>
#include <fstream>
#include <regex>

namespace korvex::cli {

namespace {
// A state file holds a whole chip: far more than the window's 50,001 characters.
constexpr std::size_t kLargestStateFile = 1 << 20;
constexpr uint16_t kEepromInFile = 0x2100;
} // namespace

std::optional<PortArgument> ParsePort(const std::string& text, std::string& error) {
    PortArgument port;
    port.text = text;
    if (text == "lpt1" || text == "lpt2") {
        port.kind = PortArgument::Kind::Lpt;
        port.lpt = text == "lpt1" ? 1 : 2;
        return port;
    }
    if (std::regex_match(text, std::regex("/dev/parport[0-9]+"))) {
        port.kind = PortArgument::Kind::Device;
        port.device = text;
        return port;
    }
    if (text == "sim" || text.rfind("sim:", 0) == 0) {
        port.kind = PortArgument::Kind::Sim;
        port.stateFile = text.size() > 4 ? text.substr(4) : "";
        if (text == "sim:") {
            error = "sim: needs a file name after the colon";
            return std::nullopt;
        }
        return port;
    }
    error = "unknown port " + text + " (lpt1, lpt2, /dev/parportN or sim[:FILE])";
    return std::nullopt;
}

Target::Target(PortArgument port, const sim::FaultSet& faults, const Device* simulated)
    : port_(std::move(port)), faults_(faults), simulated_(simulated), precise_(&scheduling_),
      adapter_(chip_, wiring::kLpt1Base) {
    adapter_.SetClock(&clock_);
    if (port_.kind != PortArgument::Kind::Sim) {
        ports_.emplace(system_);
        if (port_.kind == PortArgument::Kind::Device) {
            ports_->UseDevice(port_.device);
        }
    }
}

bool Target::Load(std::string& error) {
    if (port_.kind != PortArgument::Kind::Sim) {
        return true;
    }
    if (simulated_ != nullptr && !Become(*simulated_, error)) {
        return false;
    }
    if (!port_.stateFile.empty() && std::filesystem::exists(port_.stateFile) && !LoadState(error)) {
        return false;
    }
    sim::ApplyFaults(faults_, adapter_, chip_);
    return true;
}

bool Target::Become(const Device& device, std::string& error) {
    const sim::ChipSheet* sheet = sim::FindSheet(device.name);
    if (sheet == nullptr) {
        error = std::string("the simulated chip cannot be a ") + device.name;
        return false;
    }
    chip_.SetSheet(*sheet);
    return true;
}

bool Target::LoadState(std::string& error) {
    std::FILE* handle = nullptr;
    const HexFileText file = ReadHexFile(port_.stateFile, kLargestStateFile, handle);
    if (file.outcome != HexFileText::Outcome::Read) {
        error = "cannot read the simulated chip's file " + port_.stateFile + ": " +
                (file.outcome == HexFileText::Outcome::TooLarge ? "too large" : file.errorText);
        return false;
    }
    const FileCells cells = CellsOfText(file.text);
    if (cells.ending != RunOutcome::Completed) {
        error = "the simulated chip's file " + port_.stateFile + " is not an Intel HEX file";
        return false;
    }
    // The device the chip was, unless another was asked for.
    const auto id = cells.words.find(kDeviceIdWord);
    if (id != cells.words.end() && simulated_ == nullptr) {
        if (const Device* device = IdentifyDevice(id->second)) {
            if (!Become(*device, error)) {
                return false;
            }
        } else {
            chip_.SetDeviceId(id->second);
        }
    }
    for (const auto& [address, value] : cells.words) {
        if (address >= kEepromInFile) {
            chip_.SetEepromByte(static_cast<uint8_t>(address - kEepromInFile),
                                static_cast<uint8_t>(value));
        } else {
            chip_.SetWord(address, value);
        }
    }
    return true;
}

bool Target::Save(std::string& error) const {
    if (port_.kind != PortArgument::Kind::Sim || port_.stateFile.empty()) {
        return true;
    }
    ChipImage image;
    for (uint16_t a = 0; a < chip_.ProgramWords(); ++a) {
        image.program.push_back(chip_.Word(a));
    }
    for (uint16_t a = 0; a < image.config.size(); ++a) { // the device ID too
        image.config[a] = chip_.Word(static_cast<uint16_t>(kIdFirstWord + a));
    }
    for (int a = 0; a < chip_.EepromBytes(); ++a) {
        image.eeprom.push_back(chip_.EepromByte(static_cast<uint8_t>(a)));
    }
    std::ofstream out(port_.stateFile, std::ios::binary | std::ios::trunc);
    out << WriteInhx32(image, true);
    if (!out.flush()) {
        error = "cannot write the simulated chip's file " + port_.stateFile;
        return false;
    }
    return true;
}

PortBackend& Target::Port() {
    if (ports_) {
        return *ports_;
    }
    return adapter_;
}

WaitService& Target::Waits() {
    // Nothing to wait for in real time: the simulated chip's clock follows what
    // the waits ask for, and the chip judges each cycle's time by it.
    if (port_.kind == PortArgument::Kind::Sim) {
        return clock_;
    }
    return precise_;
}

PortChoice Target::Choice() const {
    if (port_.kind == PortArgument::Kind::Lpt && port_.lpt == 2) {
        return PortChoice::Lpt2;
    }
    return PortChoice::Lpt1;
}

uint16_t Target::Base() const {
    return Choice() == PortChoice::Lpt2 ? wiring::kLpt2Base : wiring::kLpt1Base;
}

} // namespace korvex::cli
