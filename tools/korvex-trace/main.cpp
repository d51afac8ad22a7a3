// korvex-trace: runs one command against a simulated or fixed target and prints
// every port operation and wait, one per line.
#include "DeviceOperations.h"
#include "EchoTarget.h"
#include "MemoryDump.h"
#include "OpenCommand.h"
#include "ProgramCommand.h"
#include "SimulatedAdapter.h"
#include "SimulatedPic16F877.h"
#include "TraceOptions.h"
#include "TraceView.h"
#include "VcdRecorder.h"
#include "WireRecorder.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace korvex;

namespace {

void PrintLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
}

} // namespace

int main(int argc, char** argv) {
    std::string error;
    const auto options =
        trace::ParseTraceOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "korvex-trace: %s\n%s\n", error.c_str(), trace::kTraceUsage);
        return 2;
    }

    sim::SimulatedPic16F877 chip;
    sim::EchoTarget echo;
    std::unique_ptr<sim::SimulatedAdapter> adapter;
    if (options->target == trace::Target::Sim) {
        adapter = std::make_unique<sim::SimulatedAdapter>(chip);
    } else if (options->target == trace::Target::Echo) {
        adapter = std::make_unique<sim::SimulatedAdapter>(echo);
    }
    WireRecorder recorder(adapter.get(), PrintLine, options->status);

    // The state as the main window leaves it at start-up, then the options as
    // the Options dialog's OK applies them.
    auto state = std::make_unique<ProgrammerState>();
    state->PortNumber = options->lpt;
    state->PortBase = options->lpt == 1 ? 0x378 : 0x278;
    state->Delay = options->delay;

    std::ofstream vcdFile;
    std::optional<trace::VcdRecorder> vcd;
    if (!options->vcd.empty()) {
        vcdFile.open(options->vcd, std::ios::binary);
        if (!vcdFile) {
            std::fprintf(stderr, "korvex-trace: cannot write %s\n", options->vcd.c_str());
            return 1;
        }
        vcd.emplace(recorder, recorder, state->PortBase, vcdFile);
    }
    PortBackend* port = vcd ? static_cast<PortBackend*>(&*vcd) : &recorder;
    WaitService* waits = vcd ? static_cast<WaitService*>(&*vcd) : &recorder;
    ScopedPort installed(port, waits);

    if (options->command == "erase") {
        EraseOnly(*state);
    } else if (options->command == "reset") {
        ResetTarget(*state);
    } else {
        std::error_code ec;
        const auto path = std::filesystem::absolute(options->file, ec);
        TraceView view(PrintLine, ec ? options->file : path.string(), options->lpt, options->delay);
        if (OpenHexFile(*state, view)) {
            ProgrammingRun(*state, view).SpeedButton1Click();
        }
    }

    if (options->memory && options->target == trace::Target::Sim) {
        for (const std::string& line : sim::MemoryDump(chip)) {
            PrintLine(line);
        }
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
