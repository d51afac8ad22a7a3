// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole chip back, and verifying a full-chip file against it, at
// Delay 0 on the simulated chip with the real waits: wall time and port
// operations per cell.
#include "BenchSupport.h"
#include "FileCells.h"
#include "PreciseWaits.h"
#include "ReadOperations.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace korvex::bench {

namespace {

// Counts the port operations on their way to the chip.
class CountingPort : public PortBackend {
public:
    explicit CountingPort(PortBackend& inner) : inner_(inner) {}
    void Write(uint16_t port, uint8_t value) override {
        ++operations;
        inner_.Write(port, value);
    }
    uint8_t Read(uint16_t port) override {
        ++operations;
        return inner_.Read(port);
    }
    uint64_t operations = 0;

private:
    PortBackend& inner_;
};

void ReadOrVerify(benchmark::State& state, bool verify) {
    sim::SimulatedChip chip;
    const FileCells file = CellsOfText(FullChipImage());
    for (const auto& [address, word] : file.words) {
        chip.SetWord(address, word);
    }
    sim::SimulatedAdapter adapter(chip);
    CountingPort port(adapter);
    platform::PreciseWaits waits;
    ScopedPort installed(&port, &waits);
    auto programmer = std::make_unique<ProgrammerState>();
    programmer->PortBase = 0x378;
    programmer->Delay = 0;
    std::vector<CellRead> cells;
    for (const auto& [address, word] : file.words) {
        cells.push_back({address});
    }
    std::size_t read = 0;
    for (auto _ : state) {
        port.operations = 0;
        if (verify) {
            read = ReadCells(*programmer, cells).size();
        } else {
            const ChipImage image = ReadChip(*programmer, 8192, 256);
            read = image.program.size() + image.config.size() + image.eeprom.size();
        }
    }
    state.counters["cells"] = static_cast<double>(read);
    state.counters["ops_per_cell"] =
        static_cast<double>(port.operations) / static_cast<double>(read);
}

void ReadFullChip(benchmark::State& state) {
    ReadOrVerify(state, false);
}
BENCHMARK(ReadFullChip)->Unit(benchmark::kMillisecond);

void VerifyFullChip(benchmark::State& state) {
    ReadOrVerify(state, true);
}
BENCHMARK(VerifyFullChip)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace korvex::bench
