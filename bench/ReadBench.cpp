// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole chip back, and verifying a full-chip file against it, at
// Delay 0 on the simulated chip with the real waits: wall time and port
// operations per cell.
#include "BenchSupport.h"
#include "Algorithm.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipReads.h"
#include "DeviceTable.h"
#include "MemoryMap.h"
#include "ParallelPortLines.h"
#include "ChipState.h"
#include "PreciseWaits.h"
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
    std::string error;
    const auto file = ParseChipState(FullChipImage(), WindowDevice(), error);
    if (!file) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (const auto& [address, word] : file->words) {
        chip.SetWord(address, word);
    }
    for (const auto& [address, value] : file->eeprom) {
        chip.SetEepromByte(static_cast<uint8_t>(address), value);
    }
    sim::SimulatedAdapter adapter(chip);
    CountingPort port(adapter);
    platform::PreciseWaits waits;
    ParallelPortLines lines(KorvexAdapter(), port, 0x378);
    BitBangLink link(lines, waits, 0);
    Algorithm algorithm(link, WindowDevice());
    std::vector<jobs::CellRead> cells;
    for (const auto& [address, word] : file->words) {
        cells.push_back(jobs::CellRead{address});
    }
    for (const auto& [address, value] : file->eeprom) {
        cells.push_back({static_cast<uint16_t>(memory::EepromFirst(WindowDevice()) + address)});
    }
    std::size_t read = 0;
    for (auto _ : state) {
        port.operations = 0;
        if (verify) {
            read = jobs::ReadCells(algorithm, cells).cells.size();
        } else {
            const ChipImage image = jobs::ReadChip(algorithm).image;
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
