// SPDX-License-Identifier: GPL-3.0-or-later
#include "ChipJobs.h"

#include "Algorithm.h"
#include "BlankCheck.h"
#include "DeviceTable.h"
#include "FactoryCalibration.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <algorithm>
#include <cstdio>

namespace korvex::jobs {

namespace {

using memory::Region;

std::string Words(int32_t count) {
    return std::to_string(count) + (count == 1 ? " word" : " words");
}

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

std::string SharedWith(const Device& device, uint16_t deviceIdWord) {
    std::string others;
    for (const Device* other : DevicesWithId(deviceIdWord, device.family)) {
        if (other != &device) {
            others += (others.empty() ? "" : " and ") + std::string("a ") + other->name;
        }
    }
    return others.empty() ? "" : ", which " + others + " shares: the device as named";
}

JobResult VerifyChip(Link& link, const Device& device, const DeviceImage& image,
                     uint16_t configurationWord, JobView& view, const OsccalChoice& osccal) {
    Algorithm algorithm(link, device);
    const Protection protection = ProtectionOf(device, configurationWord);
    const bool fileFactory = osccal.from == OsccalChoice::From::File;
    const std::optional<uint16_t> osccalAt = OsccalAddress(device);
    std::vector<CellRead> cells;
    int32_t hidden = 0;
    for (const auto& [address, value] : image.cells) {
        if (osccalAt == address && !fileFactory) {
            view.Note(HexH(address) + ", the OSCCAL word, holds the chip's factory calibration and "
                                      "is not compared (--osccal file compares the file's)");
        } else if (IsProtected(protection, memory::RegionOf(device, address), address)) {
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
        const uint16_t factory = fileFactory ? 0 : FactoryBitsAt(device, cell.address);
        const auto mask = static_cast<uint16_t>(CellMaskOf(device, cell.address) & ~factory);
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
        if (factory != 0 && ((image.cells.at(cell.address) ^ cell.value) & factory) != 0) {
            view.Note("bits 13:12 of " + HexH(cell.address) +
                      ", the band-gap calibration, are the chip's own and are not compared "
                      "(--osccal file compares the file's)");
        }
        if (want != got) {
            // The file's value and the chip's as they are: the bits compared
            // are those the chip implements.
            r.differences.push_back({cell.address, image.cells.at(cell.address), cell.value});
        }
    }
    // Read in the order the chip's regions are reached (configuration words
    // last); listed in the order of their addresses.
    std::sort(
        r.differences.begin(), r.differences.end(),
        [](const CellDifference& a, const CellDifference& b) { return a.address < b.address; });
    if (!r.differences.empty()) {
        r.firstFailing = r.differences.front().address;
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
        r.message = "verified " + Words(r.cells) + "; " + unverified;
    } else {
        r.message = "verified " + Words(r.cells);
    }
    return r;
}

ReadResult ReadWholeChip(Link& link, const Device& device, JobView& view,
                         const CalibrationLog* log) {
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
    if (HasFactoryValues(device)) {
        const CalibrationLog& into = log != nullptr ? *log : UserCalibrationLog();
        if (const std::string error = into.Append(device, FactoryValuesOf(read.image));
            !error.empty()) {
            view.Note("the factory calibration values read were not logged: " + error);
        }
    }
    r.result.cells = static_cast<int32_t>(read.image.program.size() + read.image.eeprom.size() +
                                          memory::MapOf(device).idWords + device.configWords);
    if (r.protection.Any()) {
        r.result.outcome = Outcome::Protected;
        r.result.message =
            r.protection.ReadsAsZeros() + ": the file holds those zeros, not the chip's contents";
    }
    return r;
}

JobResult EraseWithBlankCheck(Link& link, const Device& device, JobView& view,
                              const ProgramChoices& choices) {
    if (HasFactoryValues(device) || (choices.keepEeprom && device.eepromBytes > 0)) {
        return EraseKeeping(link, device, view, choices);
    }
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
    r.message = link.Abilities().LetsChipRun()
                    ? "the target was reset and runs"
                    : "the target was reset, and stays in reset: the adapter holds MCLR low "
                      "whenever the programming voltage is off (a JDM board cannot let the chip "
                      "run; take it out, or run it on its own board)";
    return r;
}

Identification IdentifyChip(Link& link, const Identity& identity, const Device* known,
                            const CalibrationLog* log) {
    Identification id;
    id.deviceId = identity.deviceId;
    id.device = known != nullptr ? known : DeviceOf(identity);
    id.configurationWords = {identity.configuration};
    if (id.device == nullptr) {
        id.result =
            JobResult::Failure(Outcome::UnknownDevice, UnknownDeviceText(identity.deviceId));
        return id;
    }
    Algorithm algorithm(link, *id.device);
    const std::optional<uint16_t> osccalAt = OsccalAddress(*id.device);
    if (id.device->configWords > 1 || id.device->calibrationWords > 0 || osccalAt) {
        std::vector<CellRead> cells;
        if (osccalAt) {
            cells.push_back({*osccalAt});
        }
        const uint16_t last = memory::CalibrationLast(*id.device);
        for (auto a = static_cast<uint16_t>(memory::ConfigFirst(*id.device) + 1); a <= last; ++a) {
            cells.push_back({a});
        }
        const CellsRead read = ReadCells(algorithm, std::move(cells));
        if (auto lost = PortLost(link)) {
            id.result = *lost;
            return id;
        }
        for (const CellRead& cell : read.cells) {
            if (cell.address == osccalAt) {
                id.factory.osccal = cell.value;
                continue;
            }
            (memory::RegionOf(*id.device, cell.address) == Region::Calibration
                 ? id.calibrationWords
                 : id.configurationWords)
                .push_back(cell.value);
        }
    }
    if (HasFactoryValues(*id.device)) {
        const FactoryCells& cells = id.device->family->factory;
        id.factory.deviceIdWord = identity.deviceId;
        id.factory.protectionWord = identity.configuration;
        if (cells.configBits != 0) {
            id.factory.bandgap = static_cast<uint16_t>(identity.configuration & cells.configBits);
        }
        id.factory.words = id.calibrationWords;
        const CalibrationLog& into = log != nullptr ? *log : UserCalibrationLog();
        id.lastLogged = into.LastFor(*id.device);
        id.logError = into.Append(*id.device, id.factory);
    }
    id.fields = DescribeConfiguration(*id.device, id.configurationWords);
    id.protection = ProtectionOf(*id.device, id.configurationWords);
    if (!id.device->HasDeviceId()) {
        id.result.message =
            std::string(id.device->name) + " (it has no device ID word: the device as named)";
        return id;
    }
    id.result.message = std::string(id.device->name) + " revision " +
                        std::to_string(RevisionOf(*id.device, identity)) + " (device ID " +
                        HexH(identity.deviceId) + SharedWith(*id.device, identity.deviceId) + ")";
    return id;
}

} // namespace korvex::jobs
