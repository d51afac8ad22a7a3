// SPDX-License-Identifier: GPL-3.0-or-later
// What a command runs against: a real parallel port (LPT1, LPT2 or a ppdev
// device named by its path), a Linux GPIO chip's lines, or a simulated chip
// whose memories can live in a file between commands. That file is locked for
// the command's whole length and replaced only when the chip changed, so that
// two commands on one file never lose each other's work and a kill or a full
// disk never loses the chip. The adapter's lines reach the port through a line
// backend as the adapter is wired, and the command's link to the chip clocks
// its bits over them; the simulated board is wired as its own adapter says,
// which may be another.
#pragma once

#include "Adapter.h"
#include "BitBangLink.h"
#include "DeviceTable.h"
#include "Faults.h"
#include "FtdiPort.h"
#include "GpioLines.h"
#include "LinuxParallelPorts.h"
#include "LockedFile.h"
#include "NoWaits.h"
#include "ParallelPortLines.h"
#include "PreciseWaits.h"
#include "Scheduling.h"
#include "SerialLines.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "StreamLink.h"
#include "WireRecorder.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace korvex::cli {

struct PortArgument {
    enum class Kind { Lpt, Device, Gpio, Sim, Ftdi, Serial };
    Kind kind = Kind::Lpt;
    int lpt = 1;
    std::string
        device; // Device: /dev/parportN; Gpio: the chip (empty: the adapter's); Serial: the tty
    std::string stateFile; // Sim: where the chip's memories live, if anywhere
    platform::FtdiTarget ftdi;

    PortKind Pins() const {
        switch (kind) {
        case Kind::Gpio:
            return PortKind::Gpio;
        case Kind::Ftdi:
            return PortKind::Ftdi;
        case Kind::Serial:
            return PortKind::Serial;
        default:
            return PortKind::Parallel;
        }
    }
};

// lpt1, lpt2, /dev/parportN, gpio[:CHIP], ftdi[:SERIAL[:CHANNEL]], serial:DEVICE
// or sim[:FILE], as CliOptions has checked it.
PortArgument ParsePort(const std::string& text);

class Connection {
public:
    // `faults` are given to the simulated adapter and chip for this command
    // only; `named` is the device --device names (null: auto). `adapter` is the
    // one the PC drives, checked for the port; `board`, where the port is
    // simulated, the one its board is wired as.
    Connection(PortArgument port, const sim::FaultSet& faults, const Device* named, Adapter adapter,
               const Adapter& board);

    // Makes the simulated chip: the device its file keeps (or the one named, or
    // a PIC16F877), its memories, then the faults. False, with `error`, when the
    // file cannot be had or read, or keeps another device than the one named.
    // While another command holds the file, `waiting` is called once and
    // `stop` is asked whether to give up.
    bool Load(std::string& error, const std::function<void()>& waiting = {},
              const std::function<bool()>& stop = {});
    // Saves the chip back to its file when the command changed it.
    bool Save(std::string& error);
    // The simulated chip's file can be read but not written.
    bool ReadOnly() const { return state_ && state_->ReadOnly(); }
    // The simulated chip's file did not exist: Load made a new blank chip in
    // it, of this device; null otherwise.
    const Device* NewChip() const { return state_ && state_->Made() ? simulated_ : nullptr; }
    // The device the simulated chip is, once loaded; null on a real port.
    const Device* SimulatedDevice() const { return Simulated() ? simulated_ : nullptr; }

    // Every port operation and wait as a line there ("out 37A 01", "sleep 4",
    // a GPIO chip's "gpio 3 1"), from now on.
    void Trace(TraceSink sink);
    // The port made ready for the command: nothing, or why it cannot be had.
    std::optional<std::string> Acquire();
    // The link to the chip over the adapter's lines, at `delay`.
    Link& LinkAt(int32_t delay);
    // The entries into programming mode the link may use (--entry), from the
    // link's making on.
    void AllowEntries(bool highVoltage, bool key) {
        allowHighVoltage_ = highVoltage;
        allowKey_ = key;
    }
    WaitService& Waits();
    // Whether the command stands for LPT2 (278H) rather than LPT1, and the base.
    bool Lpt2() const { return port_.kind == PortArgument::Kind::Lpt && port_.lpt == 2; }
    // Where the lines are, for the doctor: "the port at 378H", "the GPIO chip
    // gpiochip4 (pinctrl-rp1)".
    std::string Place() const;
    // Once acquired, a GPIO chip's lines where the adapter's were found: "vpp
    // GPIO17 (line 17 of gpiochip4, header pin 11)"; nothing for other ports.
    std::vector<std::string> LinesFound() const;
    // What a user should know of the port before a command runs on it: a USB
    // serial cable's cost of each line change.
    std::optional<std::string> PortNote() const;
    uint16_t Base() const;
    bool Simulated() const { return port_.kind == PortArgument::Kind::Sim; }
    bool Gpio() const { return port_.kind == PortArgument::Kind::Gpio; }

private:
    PortBackend& Port();

    PortArgument port_;
    sim::FaultSet faults_;
    const Device* named_;
    platform::RealLinuxSystem system_;
    std::optional<platform::LinuxParallelPorts> ports_;
    std::optional<platform::GpioLines> gpio_;
    std::optional<platform::FtdiPort> ftdi_;
    std::optional<platform::SerialLines> serial_;
    Adapter wiredAs_;
    std::optional<ParallelPortLines> parallel_;
    platform::ThreadScheduling scheduling_;
    platform::PreciseWaits precise_;
    sim::SimulatedChip chip_;
    sim::SimulatedAdapter adapter_;
    NoWaits noWaits_;
    sim::SimClock clock_{&noWaits_}; // the simulated chip's time: what the waits ask for
    std::optional<WireRecorder> recorder_;
    std::optional<BitBangLink> link_;
    std::optional<PinStreamLines> stream_; // an FTDI chip's pins, batched
    std::optional<StreamLink> streamLink_;
    std::optional<platform::LockedFile> state_;
    const Device* simulated_ = nullptr; // the device the simulated chip is
    std::string found_;                 // the chip as the command found it
    std::string loaded_;                // the same with the faults applied
    bool allowHighVoltage_ = true;
    bool allowKey_ = true;
};

} // namespace korvex::cli
