// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipReads.h"

#include "DeviceTable.h"
#include "MemoryMap.h"

#include <algorithm>
#include <optional>

namespace korvex::jobs {

namespace {

enum Space { kProgramSpace, kEepromSpace, kConfigSpace };

// The most cells a link that batches reads as one run: the view hears of
// progress, and is asked whether to stop, at least this often. A link that
// sends each bit at once reads cell by cell, the view asked before each.
constexpr std::size_t kReadRunLimit = 1024;

Space SpaceOf(const Device& device, uint16_t address) {
    if (memory::RegionOf(device, address) == memory::Region::Eeprom) {
        return kEepromSpace;
    }
    return address >= memory::ConfigSpace(device) ? kConfigSpace : kProgramSpace;
}

} // namespace

CellsRead ReadCells(Algorithm& algorithm, std::vector<CellRead> cells, JobView* view) {
    const Device& device = algorithm.GetDevice();
    std::stable_sort(cells.begin(), cells.end(), [&device](const CellRead& a, const CellRead& b) {
        return std::pair(SpaceOf(device, a.address), a.address) <
               std::pair(SpaceOf(device, b.address), b.address);
    });
    Link& link = algorithm.GetLink();
    const auto total = static_cast<int32_t>(cells.size());
    CellsRead result;
    int space = -1;
    for (std::size_t i = 0; i < cells.size();) {
        if (link.Fault() || (view != nullptr && view->StopRequested())) {
            result.stopped = true;
            break;
        }
        const Space here = SpaceOf(device, cells[i].address);
        if (here != space) {
            if (space >= 0) {
                algorithm.Leave();
                link.Pause(1);
            }
            algorithm.Enter();
            if (here == kConfigSpace) {
                algorithm.EnterConfigurationSpace();
            }
            space = here;
        }
        // Consecutive cells of one space are one run of reads (a link that
        // batches sends it in a few transfers), up to the progress step.
        std::size_t run = 1;
        const std::size_t limit = link.Batches() ? kReadRunLimit : 1;
        while (i + run < cells.size() && run < limit &&
               SpaceOf(device, cells[i + run].address) == here &&
               cells[i + run].address == cells[i + run - 1].address + 1) {
            ++run;
        }
        const uint16_t first = cells[i].address;
        std::vector<uint16_t> values;
        if (here == kEepromSpace) {
            algorithm.WalkTo(static_cast<uint16_t>(first - memory::EepromFirst(device)));
            values = run == 1 ? std::vector<uint16_t>{algorithm.ReadDataByte()}
                              : algorithm.ReadDataBytes(run);
        } else {
            algorithm.WalkTo(first);
            values = run == 1 ? std::vector<uint16_t>{algorithm.ReadProgramWord()}
                              : algorithm.ReadProgramWords(run);
        }
        for (std::size_t k = 0; k < run && k < values.size(); ++k) {
            cells[i + k].value = values[k];
            result.cells.push_back(cells[i + k]);
        }
        i += run;
        if (view != nullptr) {
            view->Progress("Reading", static_cast<int32_t>(result.cells.size()), total);
        }
    }
    if (space >= 0) {
        algorithm.Leave();
    }
    return result;
}

ChipRead ReadChip(Algorithm& algorithm, JobView* view) {
    const Device& device = algorithm.GetDevice();
    std::vector<CellRead> cells;
    for (uint16_t a = 0; a < device.programWords; ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = memory::ConfigSpace(device); a <= memory::CalibrationLast(device); ++a) {
        cells.push_back({a});
    }
    for (uint16_t a = 0; a < device.eepromBytes; ++a) {
        cells.push_back({static_cast<uint16_t>(memory::EepromFirst(device) + a)});
    }
    ChipRead read;
    read.image = ChipImage::BlankFor(device);
    read.cells = static_cast<int32_t>(cells.size());
    const CellsRead got = ReadCells(algorithm, std::move(cells), view);
    read.stopped = got.stopped;
    read.cellsRead = static_cast<int32_t>(got.cells.size());
    for (const CellRead& cell : got.cells) {
        switch (SpaceOf(device, cell.address)) {
        case kEepromSpace:
            read.image.eeprom[cell.address - memory::EepromFirst(device)] =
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

Identity ReadIdentity(Link& link, const Device& like) {
    Algorithm algorithm(link, like);
    const uint16_t idAddress = memory::DeviceIdAddress(like);
    // The family's revision word, where its map has one: a device of the
    // family may keep its revision there, whatever `like` does.
    const uint16_t revisionAddress = memory::MapOf(like).revisionId;
    std::vector<CellRead> cells{{idAddress}, {memory::ConfigFirst(like)}};
    if (revisionAddress != 0) {
        cells.push_back({revisionAddress});
    }
    const CellsRead read = ReadCells(algorithm, std::move(cells));
    Identity identity;
    identity.readAs = &like;
    for (const CellRead& cell : read.cells) {
        (cell.address == idAddress         ? identity.deviceId
         : cell.address == revisionAddress ? identity.revision
                                           : identity.configuration) = cell.value;
    }
    return identity;
}

std::vector<const Device*> IdentityReaders(Link& link) {
    std::vector<const Device*> readers;
    const auto add = [&readers, &link](const Device& device) {
        for (const Device* reader : readers) {
            if (ReadAlike(*reader->family, *device.family)) {
                return;
            }
        }
        if (Algorithm(link, device).CanEnter()) {
            readers.push_back(&device);
        }
    };
    add(WindowDevice());
    for (const Device& device : kDevices) {
        add(device);
    }
    return readers;
}

Identity ReadAnyIdentity(Link& link, const Device* named) {
    if (named != nullptr) {
        return ReadIdentity(link, *named);
    }
    std::optional<Identity> first;
    std::optional<Identity> answered;
    for (const Device* reader : IdentityReaders(link)) {
        const Identity identity = ReadIdentity(link, *reader);
        if (link.Fault() || DeviceOf(identity) != nullptr) {
            return identity;
        }
        if (!first) {
            first = identity;
        }
        if (!answered && !NoChipAnswers(identity.deviceId)) {
            answered = identity;
        }
    }
    if (answered) {
        return *answered;
    }
    return first.value_or(
        Identity{.deviceId = memory::kBlankWord, .configuration = memory::kBlankWord});
}

const Device* DeviceOf(const Identity& identity) {
    return IdentifyDevice(identity.deviceId,
                          identity.readAs != nullptr ? identity.readAs->family : nullptr);
}

std::vector<const Device*> DevicesOf(const Identity& identity) {
    return DevicesWithId(identity.deviceId,
                         identity.readAs != nullptr ? identity.readAs->family : nullptr);
}

uint16_t RevisionOf(const Device& device, const Identity& identity) {
    return device.Revision(identity.deviceId, identity.revision);
}

DataLine CheckDataLine(LineBackend& lines) {
    // Held in reset: the chip leaves the line alone.
    // An adapter with an mclr line holds MCLR low (a target with its own
    // supply stays in reset).
    const LineLevel reset[] = {{Line::Vpp, false}, {Line::Vdd, false}, {Line::Run, false},
                               {Line::Mclr, true}, {Line::Pgm, false}, {Line::Clock, false}};
    lines.Drive(reset);
    const LineLevel low[] = {{Line::DataOut, false}, {Line::DataDirection, true}};
    lines.Drive(low);
    const bool lowWhenPulled = !lines.ReadData();
    lines.ReleaseData();
    const bool highWhenReleased = lines.ReadData();
    if (lowWhenPulled && highWhenReleased) {
        return DataLine::Follows;
    }
    if (!lowWhenPulled && highWhenReleased) {
        return DataLine::StaysHigh;
    }
    return lowWhenPulled ? DataLine::StaysLow : DataLine::Inverted;
}

} // namespace korvex::jobs
