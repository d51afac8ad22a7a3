// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipReads.h"

#include "MemoryMap.h"
#include "PortLines.h"
#include "TargetLines.h"

#include <algorithm>

namespace korvex::jobs {

namespace {

enum Space { kProgramSpace, kEepromSpace, kConfigSpace };

Space SpaceOf(uint16_t address) {
    if (address >= memory::kEepromFirst) {
        return kEepromSpace;
    }
    return address >= memory::kConfigSpace ? kConfigSpace : kProgramSpace;
}

} // namespace

CellsRead ReadCells(const ProgrammingAlgorithm& algorithm, ProgrammerState& state,
                    std::vector<CellRead> cells, JobView* view) {
    std::stable_sort(cells.begin(), cells.end(), [](const CellRead& a, const CellRead& b) {
        return std::pair(SpaceOf(a.address), a.address) < std::pair(SpaceOf(b.address), b.address);
    });
    const auto total = static_cast<int32_t>(cells.size());
    CellsRead result;
    int space = -1;
    for (CellRead& cell : cells) {
        if (PortFault() || (view != nullptr && view->StopRequested())) {
            result.stopped = true;
            break;
        }
        const Space here = SpaceOf(cell.address);
        if (here != space) {
            if (space >= 0) {
                algorithm.Leave(state);
                DelayUnits(state.Delay);
            }
            algorithm.Enter(state);
            if (here == kConfigSpace) {
                algorithm.EnterConfigurationSpace(state);
            }
            space = here;
        }
        if (here == kEepromSpace) {
            algorithm.WalkTo(state, static_cast<uint16_t>(cell.address - memory::kEepromFirst));
            cell.value = algorithm.ReadDataByte(state);
        } else {
            algorithm.WalkTo(state, cell.address);
            cell.value = algorithm.ReadProgramWord(state);
        }
        result.cells.push_back(cell);
        if (view != nullptr) {
            view->Progress("Reading", static_cast<int32_t>(result.cells.size()), total);
        }
    }
    if (space >= 0) {
        algorithm.Leave(state);
    }
    return result;
}

ChipRead ReadChip(const ProgrammingAlgorithm& algorithm, ProgrammerState& state, JobView* view) {
    const Device& device = algorithm.GetDevice();
    std::vector<CellRead> cells;
    for (uint16_t a = 0; a < device.programWords; ++a) {
        cells.push_back({a});
    }
    const auto lastConfig =
        static_cast<uint16_t>(memory::ConfigLast(device) + device.calibrationWords);
    for (uint16_t a = memory::kConfigSpace; a <= lastConfig; ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = 0; a < device.eepromBytes; ++a) {
        cells.push_back({static_cast<uint16_t>(memory::kEepromFirst + a)});
    }
    ChipRead read;
    read.image.program.assign(device.programWords, memory::kBlankWord);
    read.image.eeprom.assign(device.eepromBytes, memory::kBlankByte);
    read.image.configWords = device.configWords;
    read.cells = static_cast<int32_t>(cells.size());
    const CellsRead got = ReadCells(algorithm, state, std::move(cells), view);
    read.stopped = got.stopped;
    read.cellsRead = static_cast<int32_t>(got.cells.size());
    for (const CellRead& cell : got.cells) {
        switch (SpaceOf(cell.address)) {
        case kEepromSpace:
            read.image.eeprom[cell.address - memory::kEepromFirst] =
                static_cast<uint8_t>(cell.value);
            break;
        case kConfigSpace:
            read.image.Config(cell.address) = cell.value;
            break;
        case kProgramSpace:
            read.image.program[cell.address] = cell.value;
            break;
        }
    }
    return read;
}

Identity ReadIdentity(ProgrammerState& state) {
    const CellsRead read =
        ReadCells(AlgorithmFor(kPic16F877), state, {{memory::kDeviceId}, {memory::kConfigFirst}});
    Identity identity;
    for (const CellRead& cell : read.cells) {
        (cell.address == memory::kDeviceId ? identity.deviceId : identity.configuration) =
            cell.value;
    }
    return identity;
}

DataLine CheckDataLine(ProgrammerState& state) {
    DriveTarget(state, 0); // held in reset: the chip leaves the line alone
    DriveDataLine(state, false);
    const bool lowWhenPulled = !ReadDataLine(state);
    ReleaseDataLine(state);
    const bool highWhenReleased = ReadDataLine(state);
    if (lowWhenPulled && highWhenReleased) {
        return DataLine::Follows;
    }
    if (!lowWhenPulled && highWhenReleased) {
        return DataLine::StaysHigh;
    }
    return lowWhenPulled ? DataLine::StaysLow : DataLine::Inverted;
}

} // namespace korvex::jobs
