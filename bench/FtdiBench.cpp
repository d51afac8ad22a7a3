// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli through an FTDI chip in bit-bang mode, with the stand-in for
// libftdi1 in the library's place (tests/ftdi): a full-chip program + verify
// of a PIC16F877A and of a PIC16F1939 (every program word, the ID locations,
// the configuration words, every EEPROM byte) and a full-chip read of a
// PIC16F877, at Delay 0, each a real command whose wall time includes the
// stand-in's USB costs: a latency of 1 ms a transfer, the transfer's bytes at
// the bit-bang rate.
//
// The floor of a command is what the USB link and the chip cannot do without:
// its clock pulses at two bytes each (clock high, clock low) at the byte rate,
// one latency for each chunk of those bytes, and the chip's own cycle times
// (every wait the algorithm asks for). They are counted by running the same
// jobs over the bit-banged link on a simulated chip, which also gives the
// bit-by-bit figure: every step of the lines (a set of the pins, a read of the
// data line) its own transfer, as a link that does not batch would make them.
#include "BenchSupport.h"
#include "BitBangLink.h"
#include "BuiltInAdapters.h"
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "ChipState.h"
#include "DeviceImage.h"
#include "DeviceTable.h"
#include "IntelHexReader.h"
#include "MemoryMap.h"
#include "NoWaits.h"
#include "ParallelPortLines.h"
#include "ProgramJob.h"
#include "SimClock.h"
#include "SimulatedAdapter.h"
#include "SimulatedChip.h"
#include "TempDir.h"
#include "WholeImage.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>

namespace korvex::bench {

namespace {

constexpr double kByteRate = 1'000'000; // what korvex-cli sets (FtdiPort.h)
constexpr double kChunk = 65536;
constexpr double kLatencyNs = 1'000'000; // the stand-in's default

// The lines of a bit-banged link, counted on their way.
class CountingLines : public LineBackend {
public:
    explicit CountingLines(LineBackend& inner) : inner_(inner) {}
    const Adapter& Description() const override { return inner_.Description(); }
    std::string PinPlace(uint16_t pin) const override { return inner_.PinPlace(pin); }
    void Drive(std::span<const LineLevel> levels) override {
        ++steps;
        for (const LineLevel& level : levels) {
            if (level.line == Line::Clock) {
                clocks += level.active && !clockHigh_ ? 1 : 0;
                clockHigh_ = level.active;
            }
        }
        inner_.Drive(levels);
    }
    void ReleaseData() override {
        ++steps;
        inner_.ReleaseData();
    }
    bool ReadData() override {
        ++steps;
        return inner_.ReadData();
    }
    uint64_t steps = 0;
    uint64_t clocks = 0;

private:
    LineBackend& inner_;
    bool clockHigh_ = false;
};

struct Counted {
    double floorNs = 0;
    double bitByBitNs = 0;
    std::string failure;
};

// The command's jobs over the bit-banged link: its clocks, waits and steps.
Counted Count(const Device& device, const jobs::DeviceImage* image, const std::string& state) {
    sim::SimulatedChip chip(*sim::FindSheet(device.name));
    std::string error;
    if (const auto kept = ParseChipState(state, device, error); !state.empty() && kept) {
        for (const auto& [address, word] : kept->words) {
            chip.SetWord(address, word);
        }
        for (const auto& [address, value] : kept->eeprom) {
            chip.SetEepromByte(static_cast<uint8_t>(address), value);
        }
    }
    sim::SimulatedAdapter adapter(chip);
    NoWaits none;
    sim::SimClock clock(&none);
    CountingWaits waits(clock);
    adapter.SetClock(&clock);
    ParallelPortLines parallel(KorvexAdapter(), adapter, 0x378);
    CountingLines lines(parallel);
    BitBangLink link(lines, waits, 0);
    jobs::JobView view;
    Counted counted;
    const auto found = jobs::FindChip(link, &device, false);
    if (found.failure) {
        counted.failure = found.failure->message;
        return counted;
    }
    if (image != nullptr) {
        const jobs::JobResult programmed = jobs::ProgramChip(link, device, *image, view);
        const auto again = jobs::FindChip(link, &device, false);
        const jobs::JobResult verified = jobs::VerifyChip(
            link, device, *image, image->cells.at(memory::ConfigFirst(device)), view);
        counted.failure = !programmed.Succeeded() ? programmed.message
                          : !verified.Succeeded() ? verified.message
                                                  : "";
    } else {
        const jobs::ReadResult read = jobs::ReadWholeChip(link, device, view);
        counted.failure = read.result.Succeeded() ? "" : read.result.message;
    }
    const double bytes = 2.0 * static_cast<double>(lines.clocks);
    counted.floorNs = bytes / kByteRate * 1e9 + std::ceil(bytes / kChunk) * kLatencyNs +
                      static_cast<double>(waits.sleptUs) * 1e3;
    counted.bitByBitNs = static_cast<double>(lines.steps) * kLatencyNs;
    return counted;
}

struct Measured {
    double wallNs = 0;
    double transfers = 0;
    std::string failure;
};

// korvex-cli with the stand-in, its counts added up.
Measured RunThroughStandIn(const testing::TempDir& dir, const std::string& arguments,
                           Measured sum) {
    const std::string report = dir.Path("report");
    const std::string command = "LD_PRELOAD='" KORVEX_FTDI_STANDIN_PATH "' KORVEX_STANDIN_DIR='" +
                                dir.Path("") + "' KORVEX_FTDI_REPORT='" + report +
                                "' " KORVEX_CLI_PATH " -q -d 0 -p ftdi " + arguments;
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    sum.wallNs += NsSince(start);
    if (status != 0) {
        sum.failure = "korvex-cli " + arguments + " ended with status " + std::to_string(status);
    }
    std::ifstream in(report);
    std::string name;
    double value = 0;
    while (in >> name >> value) {
        if (name == "transfers") {
            sum.transfers += value;
        }
    }
    return sum;
}

bool Make(const testing::TempDir& dir, const std::string& device, const std::string& file) {
    const std::string command = KORVEX_CLI_PATH " -q -p sim:'" + dir.Path("ftdi.hex") +
                                "' --device " + device + " " +
                                (file.empty() ? "id" : "program '" + file + "'");
    return std::system(command.c_str()) == 0;
}

void Record(benchmark::State& state, std::vector<std::pair<Measured, Counted>> runs) {
    std::sort(runs.begin(), runs.end(), [](const auto& a, const auto& b) {
        return a.first.wallNs / a.second.floorNs < b.first.wallNs / b.second.floorNs;
    });
    const auto& [measured, counted] = runs[runs.size() / 2];
    state.counters["wall_s"] = measured.wallNs / 1e9;
    state.counters["floor_s"] = counted.floorNs / 1e9;
    state.counters["ratio"] = measured.wallNs / counted.floorNs;
    state.counters["transfers"] = measured.transfers;
    state.counters["bit_by_bit_s"] = counted.bitByBitNs / 1e9;
}

// A device's whole image programmed, then verified: three runs, the median reported.
void FtdiProgramVerify(benchmark::State& state, const char* name) {
    const Device& device = *FindDevice(name);
    const std::string text = testing::WholeImage(device);
    const HexReading reading = ReadIntelHex(text);
    const jobs::ImageBuilt built = jobs::BuildImage(*reading.data, device);
    const Counted counted = Count(device, &*built.image, "");
    if (!counted.failure.empty()) {
        state.SkipWithError(("counting the floor: " + counted.failure).c_str());
        return;
    }
    for (auto _ : state) {
        std::vector<std::pair<Measured, Counted>> runs;
        for (int i = 0; i < 3; ++i) {
            testing::TempDir dir;
            const std::string file = dir.Write("image.hex", text);
            if (!Make(dir, device.name, "")) {
                state.SkipWithError("cannot make the blank chip");
                return;
            }
            Measured m = RunThroughStandIn(dir, "program '" + file + "'", {});
            m = RunThroughStandIn(dir, "verify '" + file + "'", m);
            if (!m.failure.empty()) {
                state.SkipWithError(m.failure.c_str());
                return;
            }
            runs.emplace_back(m, counted);
        }
        Record(state, runs);
    }
}
// A classic part written a word or a few latches a cycle, and an enhanced one
// written a row of eight a cycle, with its configuration words.
BENCHMARK_CAPTURE(FtdiProgramVerify, PIC16F877A, "PIC16F877A")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(FtdiProgramVerify, PIC16F1939, "PIC16F1939")
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A PIC16F877 holding a whole image, read whole: three runs, the median reported.
void FtdiReadFullChip(benchmark::State& state) {
    const Device& device = *FindDevice("PIC16F877");
    const std::string text = testing::WholeImage(device);
    for (auto _ : state) {
        std::vector<std::pair<Measured, Counted>> runs;
        for (int i = 0; i < 3; ++i) {
            testing::TempDir dir;
            if (!Make(dir, device.name, dir.Write("image.hex", text))) {
                state.SkipWithError("cannot fill the chip");
                return;
            }
            std::ifstream in(dir.Path("ftdi.hex"));
            const std::string chip((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
            const Counted counted = Count(device, nullptr, chip);
            const Measured m = RunThroughStandIn(dir, "read '" + dir.Path("copy.hex") + "'", {});
            if (!m.failure.empty() || !counted.failure.empty()) {
                state.SkipWithError((m.failure + counted.failure).c_str());
                return;
            }
            runs.emplace_back(m, counted);
        }
        Record(state, runs);
    }
}
BENCHMARK(FtdiReadFullChip)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

} // namespace korvex::bench
