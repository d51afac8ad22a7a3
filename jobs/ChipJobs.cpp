// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipJobs.h"

#include "Algorithm.h"
#include "BlankCheck.h"
#include "DeviceTable.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <cstdio>

namespace korvex::jobs {

namespace {

using memory::Region;

// The port's fault, then what the chip holds (`holds`).
std::optional<JobResult> PortLost(const Link& link,
                                  const char* holds = "the chip was not changed") {
    if (const auto fault = link.Fault()) {
        return JobResult::Failure(Outcome::PortLost, *fault + "\n" + holds);
    }
    return std::nullopt;
}

JobResult StoppedWhileReading(int32_t done, int32_t total) {
    return JobResult::Failure(Outcome::Interrupted,
                              "interrupted at cell " + std::to_string(done + 1) + " of " +
                                  std::to_string(total) + ": nothing was written to the chip");
}

bool IsProtected(const Protection& p, Region region, uint16_t address) {
    if (region == Region::Eeprom) {
        return p.eeprom;
    }
    return region == Region::Program && p.program && address >= p.programFirst &&
           address <= p.programLast;
}

} // namespace

JobResult VerifyChip(Link& link, const Device& device, const DeviceImage& image,
                     uint16_t configurationWord, JobView& view) {
    Algorithm algorithm(link, device);
    const Protection protection = ProtectionOf(device, configurationWord);
    std::vector<CellRead> cells;
    int32_t hidden = 0;
    for (const auto& [address, value] : image.cells) {
        if (IsProtected(protection, memory::RegionOf(device, address), address)) {
            ++hidden;
        } else {
            cells.push_back({address});
        }
    }
    const auto total = static_cast<int32_t>(cells.size());
    const CellsRead read = ReadCells(algorithm, std::move(cells), &view);
    if (auto lost = PortLost(link)) {
        return *lost;
    }
    if (read.stopped) {
        return StoppedWhileReading(static_cast<int32_t>(read.cells.size()), total);
    }
    JobResult r;
    const Entry entry = algorithm.EntryToUse();
    for (const CellRead& cell : read.cells) {
        const uint16_t mask = CellMaskOf(device, cell.address);
        const uint16_t file = image.cells.at(cell.address);
        // A chip entered by the key keeps its LVP bit set whatever the file says.
        if (const uint16_t kept = KeptSetByEntry(device, entry, cell.address, file); kept != 0) {
            view.Note(HexH(cell.address) + " is compared with " + HexH(kept) +
                      " set: the file clears low-voltage programming, which a chip entered by "
                      "the low-voltage key keeps on");
        }
        const auto want =
            static_cast<uint16_t>(AsKeptByEntry(device, entry, cell.address, file) & mask);
        const auto got = static_cast<uint16_t>(cell.value & mask);
        if (want != got) {
            if (r.differences.empty()) {
                r.firstFailing = cell.address;
            }
            // The file's value and the chip's as they are: the bits compared
            // are those the chip implements.
            r.differences.push_back({cell.address, image.cells.at(cell.address), cell.value});
        }
    }
    r.cells = static_cast<int32_t>(read.cells.size());
    const std::string unverified = hidden > 0
                                       ? protection.ReadsAsZeros() + ": " + std::to_string(hidden) +
                                             " of the file's words there cannot be verified"
                                       : std::string();
    if (!r.differences.empty()) {
        r.outcome = Outcome::Differences;
        r.message = std::to_string(r.differences.size()) +
                    (r.differences.size() == 1 ? " difference" : " differences") +
                    (hidden > 0 ? "; " + unverified : std::string());
    } else if (hidden > 0) {
        r.outcome = Outcome::Protected;
        r.message = "verified " + std::to_string(r.cells) + " words; " + unverified;
    } else {
        r.message = "verified " + std::to_string(r.cells) + " words";
    }
    return r;
}

ReadResult ReadWholeChip(Link& link, const Device& device, JobView& view) {
    ReadResult r;
    Algorithm algorithm(link, device);
    const ChipRead read = ReadChip(algorithm, &view);
    if (auto lost = PortLost(link)) {
        r.result = *lost;
        return r;
    }
    if (read.stopped) {
        r.result = StoppedWhileReading(read.cellsRead, read.cells);
        return r;
    }
    r.image = read.image;
    r.protection = ProtectionOf(device, read.image.ConfigurationWords());
    r.result.cells = static_cast<int32_t>(read.image.program.size() + read.image.eeprom.size() +
                                          memory::MapOf(device).idWords + device.configWords);
    if (r.protection.Any()) {
        r.result.outcome = Outcome::Protected;
        r.result.message =
            r.protection.ReadsAsZeros() + ": the file holds those zeros, not the chip's contents";
    }
    return r;
}

JobResult EraseWithBlankCheck(Link& link, const Device& device, JobView& view) {
    Algorithm algorithm(link, device);
    view.Progress("Erasing", 0, 1);
    algorithm.EraseChip();
    if (auto lost = PortLost(link, "the chip may be partly erased")) {
        return *lost;
    }
    view.Progress("Erasing", 1, 1);
    std::vector<CellRead> cells = ErasableCells(device);
    const auto total = static_cast<int32_t>(cells.size());
    const CellsRead read = ReadCells(algorithm, std::move(cells), &view);
    if (auto lost = PortLost(link, "the chip was erased")) {
        return *lost;
    }
    if (read.stopped) {
        return JobResult::Failure(Outcome::Interrupted,
                                  "interrupted while checking that the chip is blank: the chip "
                                  "was erased");
    }
    JobResult r;
    r.cells = total;
    if (const auto cell = FirstNotBlank(device, read.cells)) {
        r.outcome = Outcome::NotBlank;
        r.firstFailing = cell->address;
        r.differences.push_back(*cell);
        r.message = "the chip is not blank after the erase: " + NotBlankText(*cell) +
                    "; the chip holds what the erase left of its old contents";
        return r;
    }
    r.message =
        "erased the chip and checked that all " + std::to_string(total) + " cells are blank";
    return r;
}

JobResult ResetChip(Link& link) {
    link.Reset();
    if (auto lost = PortLost(link)) {
        return *lost;
    }
    JobResult r;
    r.message = "the target was reset and runs";
    return r;
}

Identification IdentifyChip(Link& link, const Identity& identity) {
    Identification id;
    id.deviceId = identity.deviceId;
    id.device = DeviceOf(identity);
    id.configurationWords = {identity.configuration};
    if (id.device == nullptr) {
        id.result = JobResult::Failure(Outcome::UnknownDevice,
                                       "unknown device (device ID " + HexH(identity.deviceId) +
                                           "): Korvex programs the " + DeviceList());
        return id;
    }
    Algorithm algorithm(link, *id.device);
    if (id.device->configWords > 1 || id.device->calibrationWords > 0) {
        std::vector<CellRead> cells;
        const auto last =
            static_cast<uint16_t>(memory::ConfigLast(*id.device) + id.device->calibrationWords);
        for (auto a = static_cast<uint16_t>(memory::ConfigFirst(*id.device) + 1); a <= last; ++a) {
            cells.push_back({a});
        }
        const CellsRead read = ReadCells(algorithm, std::move(cells));
        if (auto lost = PortLost(link)) {
            id.result = *lost;
            return id;
        }
        for (const CellRead& cell : read.cells) {
            (memory::RegionOf(*id.device, cell.address) == Region::Calibration
                 ? id.calibrationWords
                 : id.configurationWords)
                .push_back(cell.value);
        }
    }
    id.fields = DescribeConfiguration(*id.device, id.configurationWords);
    id.protection = ProtectionOf(*id.device, id.configurationWords);
    id.result.message = std::string(id.device->name) + " revision " +
                        std::to_string(RevisionOf(*id.device, identity)) + " (device ID " +
                        HexH(identity.deviceId) + ")";
    return id;
}

} // namespace korvex::jobs
