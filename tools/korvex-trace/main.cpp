// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-trace: runs one command against a simulated or fixed target and prints
// every port operation and wait, one per line.
#include "DeviceTable.h"
#include "EchoTarget.h"
#include "RunExitStatus.h"
#include "Faults.h"
#include "MemoryDump.h"
#include "OpenCommand.h"
#include "PortCommands.h"
#include "ProgramCommand.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TraceOptions.h"
#include "TraceView.h"
#include "VcdRecorder.h"
#include "WireRecorder.h"
#include "Wiring.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

using namespace korvex;

namespace {

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

// Runs the command; returns the exit status it earns.
int RunCommand(const trace::TraceOptions& options, ProgrammerState& state) {
    TraceView view(PrintLine, "", options.lpt, options.delay);
    if (options.command == "erase") {
        return EraseCommand(state, view) ? kExitSuccess : kExitPort;
    }
    if (options.command == "reset") {
        return ResetCommand(state, view) ? kExitSuccess : kExitPort;
    }
    std::error_code ec;
    const auto path = std::filesystem::absolute(options.file, ec);
    TraceView fileView(PrintLine, ec ? options.file : path.string(), options.lpt, options.delay);
    if (!OpenHexFile(state, fileView)) {
        return kExitUsage;
    }
    ProgrammingRun run(state, fileView);
    run.SpeedButton1Click();
    return ExitStatusOf(run.Outcome());
}

} // namespace

int main(int argc, char** argv) {
    int exitStatus = kExitSuccess;
    const auto options = trace::ParseTraceOptions(argc, argv, exitStatus);
    if (!options) {
        return exitStatus;
    }

    // The state as the main window leaves it at start-up, then the options as
    // the Options dialog's OK applies them.
    auto state = std::make_unique<ProgrammerState>();
    state->PortNumber = options->lpt;
    state->PortBase = options->lpt == 1 ? wiring::kLpt1Base : wiring::kLpt2Base;
    state->Delay = options->delay;

    // The simulated chip sits at LPT1, as in korvex-sim; the echoing target at
    // whichever port was chosen.
    sim::SimulatedChip chip;
    sim::EchoTarget echo;
    sim::SimClock clock; // the simulated chip's time: what the waits ask for
    std::unique_ptr<sim::SimulatedAdapter> adapter;
    if (options->target == trace::Target::Sim) {
        const sim::ChipSheet* sheet = sim::FindSheet(FindDevice(options->device)->name);
        if (sheet == nullptr) {
            std::fprintf(stderr, "korvex-trace: the simulated chip cannot be a %s\n",
                         options->device.c_str());
            return kExitUsage;
        }
        chip.SetSheet(*sheet);
        adapter = std::make_unique<sim::SimulatedAdapter>(chip);
        adapter->SetClock(&clock);
        sim::FaultSet faults;
        std::string error;
        for (const std::string& fault : options->faults) {
            sim::AddFault(faults, fault, error);
        }
        sim::ApplyFaults(faults, *adapter, chip);
    } else if (options->target == trace::Target::Echo) {
        adapter = std::make_unique<sim::SimulatedAdapter>(echo, state->PortBase);
    }
    WireRecorder recorder(adapter.get(), PrintLine, options->status, &clock);

    std::ofstream vcdFile;
    std::optional<trace::VcdRecorder> vcd;
    if (!options->vcd.empty()) {
        vcdFile.open(options->vcd, std::ios::binary);
        if (!vcdFile) {
            std::fprintf(stderr, "korvex-trace: cannot write %s\n", options->vcd.c_str());
            return kExitUsage;
        }
        vcd.emplace(recorder, recorder, state->PortBase, vcdFile);
    }
    PortBackend* port = vcd ? static_cast<PortBackend*>(&*vcd) : &recorder;
    WaitService* waits = vcd ? static_cast<WaitService*>(&*vcd) : &recorder;
    std::optional<ScopedPort> installed(std::in_place, port, waits);

    exitStatus = RunCommand(*options, *state);
    installed.reset();
    vcd.reset(); // its last time stamp goes out with it

    if (options->memory && options->target == trace::Target::Sim) {
        for (const std::string& line : sim::MemoryDump(chip)) {
            PrintLine(line);
        }
    }
    if (std::fflush(stdout) != 0 || (vcdFile.is_open() && !vcdFile.flush())) {
        return kExitUsage;
    }
    return exitStatus;
}
