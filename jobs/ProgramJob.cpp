// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramJob.h"

#include "Algorithm.h"
#include "Configuration.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <cstdio>
#include <vector>

namespace korvex::jobs {

namespace {

using memory::Region;

struct Cell {
    uint16_t address;
    uint16_t value;
};

class Programming {
public:
    Programming(Link& link, const Device& device, const DeviceImage& image, JobView& view)
        : a_(link, device), link_(link), device_(device), view_(view) {
        for (const auto& [address, value] : image.cells) {
            const Region region = memory::RegionOf(device_, address);
            (region == Region::Program  ? program_
             : region == Region::Eeprom ? eeprom_
                                        : config_)
                .push_back({address, value});
        }
        total_ = static_cast<int32_t>(image.cells.size());
    }

    JobResult Run() {
        view_.Progress("Erasing", 0, 1);
        a_.EraseChip();
        if (Lost()) {
            return result_;
        }
        view_.Progress("Erasing", 1, 1);
        const bool done = (device_.latches > 1 ? ProgramLatched() : ProgramWordByWord()) &&
                          Configuration() && Eeprom();
        if (result_.outcome != Outcome::PortLost) {
            link_.Reset(); // the chip runs, whatever happened
        }
        if (done) {
            result_.cells = total_;
            result_.message = "programmed " + std::to_string(total_) +
                              (total_ == 1 ? " word and verified it" : " words and verified them");
        }
        return result_;
    }

private:
    bool Lost() {
        if (const auto fault = link_.Fault()) {
            result_ = JobResult::Failure(Outcome::PortLost, *fault);
            return true;
        }
        return false;
    }

    // Between cells: a stop asked for ends the job here.
    bool Stopped() {
        if (!view_.StopRequested()) {
            return false;
        }
        result_ = JobResult::Failure(Outcome::Interrupted,
                                     "interrupted at word " + std::to_string(written_ + 1) +
                                         " of " + std::to_string(total_) + ", " +
                                         std::to_string(written_) + " done: the chip was erased" +
                                         (written_ > 0 ? " and is partly written" : ""));
        result_.cells = written_;
        return true;
    }

    void Step() {
        ++written_;
        view_.Progress("Programming", written_, total_);
    }

    // Compares what was read with what the cell should hold; false (the result
    // set) when it differs or the port failed.
    bool Check(uint16_t address, uint16_t wanted, uint16_t read, uint16_t mask) {
        if (Lost()) {
            return false;
        }
        if (((read ^ wanted) & mask) == 0) {
            return true;
        }
        result_ = JobResult::Failure(Outcome::VerifyFailed, "verify failed at " + HexH(address) +
                                                                ": wrote " + HexH(wanted & mask) +
                                                                ", read " + HexH(read & mask));
        result_.firstFailing = address;
        result_.differences.push_back(
            {address, static_cast<uint16_t>(wanted & mask), static_cast<uint16_t>(read & mask)});
        result_.cells = written_;
        return false;
    }

    // One word at a time, read back at once (the window's sequence).
    bool ProgramWordByWord() {
        for (const Cell& cell : program_) {
            if (Stopped()) {
                return false;
            }
            a_.WalkTo(cell.address);
            if (cell.value != memory::kBlankWord) {
                a_.LoadProgramWord(cell.value);
                a_.WriteLoadedWords();
            }
            Step();
            if (!Check(cell.address, cell.value, a_.ReadProgramWord(), memory::kWordMask)) {
                return false;
            }
            a_.Increment();
        }
        return true;
    }

    // Each block's words into its latches, the block written while the counter
    // is still in it; then all of program memory read back.
    bool ProgramLatched() {
        const uint16_t latches = device_.latches;
        for (std::size_t i = 0; i < program_.size(); ++i) {
            if (Stopped()) {
                return false;
            }
            const Cell& cell = program_[i];
            a_.WalkTo(cell.address);
            if (cell.value != memory::kBlankWord) {
                a_.LoadProgramWord(cell.value);
                loaded_ = true;
            }
            const bool lastOfBlock = i + 1 == program_.size() ||
                                     program_[i + 1].address / latches != cell.address / latches;
            if (lastOfBlock && loaded_) {
                a_.WriteLoadedWords();
                loaded_ = false;
            }
            Step();
            if (Lost()) {
                return false;
            }
        }
        if (program_.empty()) {
            return true;
        }
        a_.Enter();
        for (const Cell& cell : program_) {
            if (Stopped()) {
                return false;
            }
            a_.WalkTo(cell.address);
            if (!Check(cell.address, cell.value, a_.ReadProgramWord(), memory::kWordMask)) {
                return false;
            }
        }
        return true;
    }

    // The ID locations and configuration words, each read back at once.
    bool Configuration() {
        for (const Cell& cell : config_) {
            if (Stopped()) {
                return false;
            }
            if (cell.value != memory::kBlankWord) {
                a_.WriteConfigurationWord(cell.address, cell.value);
            } else {
                a_.WalkToConfigurationWord(cell.address);
            }
            Step();
            if (!Check(cell.address, cell.value, a_.ReadProgramWord(),
                       ReadBackMask(device_, cell.address))) {
                return false;
            }
            a_.Increment();
            link_.Pause(10);
        }
        return true;
    }

    // The data EEPROM, addressed through the counter from a new entry into
    // programming mode.
    bool Eeprom() {
        if (!eeprom_.empty()) {
            a_.Enter();
        }
        for (const Cell& cell : eeprom_) {
            if (Stopped()) {
                return false;
            }
            a_.WalkTo(static_cast<uint16_t>(cell.address - memory::EepromFirst(device_)));
            if (cell.value != memory::kBlankByte) {
                a_.WriteDataByte(static_cast<uint8_t>(cell.value));
            }
            Step();
            if (!Check(cell.address, cell.value, a_.ReadDataByte(), 0x00FF)) {
                return false;
            }
            a_.Increment();
        }
        return true;
    }

    Algorithm a_;
    Link& link_;
    const Device& device_;
    JobView& view_;
    std::vector<Cell> program_;
    std::vector<Cell> config_;
    std::vector<Cell> eeprom_;
    int32_t total_ = 0;
    int32_t written_ = 0;
    bool loaded_ = false;
    JobResult result_;
};

} // namespace

JobResult ProgramChip(Link& link, const Device& device, const DeviceImage& image, JobView& view) {
    return Programming(link, device, image, view).Run();
}

} // namespace korvex::jobs
