// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramJob.h"

#include "AdapterCheck.h"
#include "Algorithm.h"
#include "BlankCheck.h"
#include "ChipReads.h"
#include "Configuration.h"
#include "ConfigurationNotes.h"
#include "DeviceNotes.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

namespace korvex::jobs {

namespace {

using memory::Region;

struct Cell {
    uint16_t address;
    uint16_t value;
};

// The most words a link that batches reads back in one run.
constexpr std::size_t kReadBackRun = 1024;

// How far the job got, for what the chip holds when it ends early.
enum class Stage : uint8_t { Untouched, Erasing, Erased };

class Programming {
public:
    Programming(Link& link, const Device& device, const DeviceImage& image, JobView& view,
                const ProgramChoices& choices, bool eraseOnly)
        : a_(link, device), link_(link), device_(device), image_(image), view_(view),
          keep_(choices.keepEeprom && device_.eepromBytes > 0), eraseOnly_(eraseOnly),
          osccal_(choices.osccal),
          log_(choices.log != nullptr ? *choices.log : UserCalibrationLog()),
          programAlone_(choices.programAlone), eepromAlone_(choices.eepromAlone) {
        for (const auto& [address, value] : image.cells) {
            const Region region = memory::RegionOf(device_, address);
            if (region == Region::Eeprom && keep_) {
                ++notWritten_;
                continue;
            }
            (region == Region::Program  ? program_
             : region == Region::Eeprom ? eeprom_
                                        : config_)
                .push_back({address, value});
        }
        fileWords_ = static_cast<int32_t>(program_.size() + config_.size() + eeprom_.size());
        total_ = fileWords_;
    }

    JobResult Run() {
        Notes();
        if (keep_ && !ReadKept()) {
            return result_;
        }
        if (HasFactoryValues(device_) && !KeepFactoryValues()) {
            return result_;
        }
        stage_ = Stage::Erasing;
        view_.Progress("Erasing", 0, 1);
        if (programAlone_ || eepromAlone_) {
            if (programAlone_) {
                a_.EraseProgramMemory();
            }
            if (eepromAlone_) {
                a_.EraseDataMemory();
            }
            a_.Enter();
        } else {
            a_.EraseChip();
        }
        if (Lost()) {
            return result_;
        }
        view_.Progress("Erasing", 1, 1);
        stage_ = Stage::Erased;
        const bool done = ErasedBlank() && Eeprom() && ProgramMemory() && Configuration();
        if (result_.outcome != Outcome::PortLost) {
            link_.Reset(); // the chip runs, whatever happened
        }
        if (done) {
            Succeeded();
        }
        return result_;
    }

private:
    void Notes() {
        for (const std::string& note : BenchNotes(device_)) {
            view_.Note(note);
        }
        if (const auto vpp = ProgrammingVoltageCheck(link_, device_)) {
            view_.Note(vpp->text);
        }
        if (eraseOnly_) {
            return;
        }
        for (const std::string& note : ConfigurationNotes(a_, image_)) {
            view_.Note(note);
        }
        if (notWritten_ > 0) {
            view_.Note("the file's " + std::to_string(notWritten_) +
                       " data EEPROM bytes are not written: the chip's data EEPROM is kept");
        }
    }

    // The data EEPROM to keep, and the configuration word that says whether
    // the programmer can read it.
    bool ReadKept() {
        std::vector<CellRead> cells{{memory::ConfigFirst(device_)}};
        for (uint16_t a = 0; a < device_.eepromBytes; ++a) {
            cells.push_back({static_cast<uint16_t>(memory::EepromFirst(device_) + a)});
        }
        const CellsRead read = ReadCells(a_, std::move(cells), &view_);
        if (Lost()) {
            return false;
        }
        if (read.stopped) {
            result_ = JobResult::Failure(Outcome::Interrupted,
                                         "interrupted while reading the data EEPROM to keep it: " +
                                             Holds());
            return false;
        }
        uint16_t configuration = memory::kBlankWord;
        for (const CellRead& cell : read.cells) {
            if (cell.address == memory::ConfigFirst(device_)) {
                configuration = cell.value;
            } else {
                eeprom_.push_back({cell.address, static_cast<uint16_t>(cell.value & 0xFF)});
            }
        }
        if (ProtectionOf(device_, configuration).eeprom) {
            result_ = JobResult::Failure(Outcome::Protected,
                                         "the data EEPROM is protected and reads as zeros, so it "
                                         "cannot be kept: " +
                                             Holds());
            return false;
        }
        kept_ = static_cast<int32_t>(eeprom_.size());
        total_ += kept_;
        return true;
    }

    // The factory's values read before anything is erased, logged, and the
    // OSCCAL word and band-gap bits made cells to write back with the rest;
    // false, with the result set, where the chip must not be touched.
    bool KeepFactoryValues() {
        factory_ = ReadFactoryValues(a_);
        if (Lost()) {
            return false;
        }
        const FactoryPlan plan = PlanFactoryCells(device_, factory_, osccal_, image_,
                                                  log_.LastFor(device_, true), log_.Path());
        // Every value read is logged, a chip's erased one too.
        if (const std::string error = log_.Append(device_, factory_); !error.empty()) {
            result_ = JobResult::Failure(Outcome::FileError,
                                         "the chip's factory calibration cannot be logged (" +
                                             error + "), so nothing was erased: " + Holds());
            return false;
        }
        if (plan.refusal) {
            result_ = JobResult::Failure(Outcome::NoCalibration, *plan.refusal);
            return false;
        }
        logged_ = true;
        for (const std::string& note : plan.notes) {
            view_.Note(note);
        }
        if (const auto address = OsccalAddress(device_); address && plan.osccal) {
            Put(program_, *address, *plan.osccal);
        }
        if (plan.bandgap) {
            const uint16_t first = memory::ConfigFirst(device_);
            const uint16_t bits = FactoryBitsAt(device_, first);
            const auto in = image_.cells.find(first);
            const uint16_t word = in != image_.cells.end() ? in->second : memory::kBlankWord;
            Put(config_, first, static_cast<uint16_t>((word & ~bits) | *plan.bandgap));
        }
        factoryKept_ = plan.kept;
        fileWords_ -= plan.fileCellsIgnored;
        total_ = static_cast<int32_t>(program_.size() + config_.size() + eeprom_.size());
        return true;
    }

    // The cell into its list, in address order, or its value replaced.
    static void Put(std::vector<Cell>& cells, uint16_t address, uint16_t value) {
        auto at = std::lower_bound(cells.begin(), cells.end(), address,
                                   [](const Cell& c, uint16_t a) { return c.address < a; });
        if (at != cells.end() && at->address == address) {
            at->value = value;
        } else {
            cells.insert(at, {address, value});
        }
    }

    // Every erasable cell that no write will be verified in must read blank;
    // the calibration words must read as they did before the erase.
    bool ErasedBlank() {
        std::set<uint16_t> written;
        // The data EEPROM kept is checked blank before it is written back.
        for (const std::vector<Cell>* list : {&program_, &config_, keep_ ? nullptr : &eeprom_}) {
            if (list == nullptr) {
                continue;
            }
            for (const Cell& cell : *list) {
                written.insert(cell.address);
            }
        }
        std::vector<CellRead> cells;
        for (const CellRead& cell : ErasableCells(device_)) {
            const Region region = memory::RegionOf(device_, cell.address);
            if ((programAlone_ || eepromAlone_) && !(programAlone_ && region == Region::Program) &&
                !(eepromAlone_ && region == Region::Eeprom)) {
                continue; // not erased: left as it was
            }
            if (!written.contains(cell.address)) {
                cells.push_back(cell);
            }
        }
        for (std::size_t i = 0; i < factory_.words.size(); ++i) {
            cells.push_back({memory::CalibrationWord(device_, i)});
        }
        if (cells.empty()) {
            return true;
        }
        const CellsRead read = ReadCells(a_, std::move(cells), &view_);
        if (Lost()) {
            return false;
        }
        if (read.stopped) {
            result_ = JobResult::Failure(Outcome::Interrupted,
                                         "interrupted while checking the erase: " + Holds());
            return false;
        }
        std::vector<CellRead> erasable;
        for (const CellRead& cell : read.cells) {
            if (memory::RegionOf(device_, cell.address) != Region::Calibration) {
                erasable.push_back(cell);
            } else if (!CalibrationKept(cell)) {
                return false;
            }
        }
        if (const auto cell = FirstNotBlank(device_, erasable)) {
            result_ = JobResult::Failure(
                Outcome::NotBlank, "the erase did not blank the chip: " + NotBlankText(*cell) +
                                       "; nothing was written, and the chip holds what "
                                       "the erase left of its old contents");
            result_.firstFailing = cell->address;
            result_.differences.push_back(*cell);
            return false;
        }
        checked_ = static_cast<int32_t>(erasable.size());
        a_.Enter();
        return true;
    }

    // A calibration word read after the erase as it was before it.
    bool CalibrationKept(const CellRead& cell) {
        const std::size_t i = cell.address - memory::CalibrationFirst(device_);
        if (i >= factory_.words.size() || cell.value == factory_.words[i]) {
            return true;
        }
        result_ = JobResult::Failure(
            Outcome::VerifyFailed,
            "the calibration word " + HexH(cell.address) + " held " + HexH(factory_.words[i]) +
                " before the erase and reads " + HexH(cell.value) +
                " after it, written back: the chip did not keep it; nothing else was written, "
                "and the value is in the calibration log " +
                log_.Path());
        result_.firstFailing = cell.address;
        result_.differences.push_back({cell.address, factory_.words[i], cell.value});
        return false;
    }

    // What the chip holds now.
    std::string Holds() const { return HoldsContents() + FactoryTail(); }

    // Where the factory's values are while they are not back in the chip.
    std::string FactoryTail() const {
        if (!logged_ || factoryKept_.empty() || stage_ == Stage::Untouched || factoryDone_) {
            return "";
        }
        return "; " + factoryKept_ + " are in the calibration log " + log_.Path() +
               " (--osccal gives the OSCCAL back)";
    }

    std::string HoldsContents() const {
        if (stage_ == Stage::Untouched) {
            return "the chip was not changed";
        }
        if (stage_ == Stage::Erasing) {
            return "the chip may be partly erased";
        }
        const int32_t done = Done();
        std::string text = done == 0 ? Erased() + " and nothing was written"
                                     : Erased() + " and " + std::to_string(done) + " of " +
                                           std::to_string(total_) + " words are written";
        return text + KeptTail();
    }

    // What the erase took.
    std::string Erased() const {
        if (programAlone_ || eepromAlone_) {
            return std::string(programAlone_ && eepromAlone_
                                   ? "program memory and the data EEPROM are erased"
                               : programAlone_ ? "program memory is erased"
                                               : "the data EEPROM is erased") +
                   " (the rest of the chip is as it was)";
        }
        return "the chip is erased";
    }

    std::string KeptTail() const {
        return keep_ && !eepromDone_ ? "; the data EEPROM it held is not all written back" : "";
    }

    bool Lost() {
        if (const auto fault = link_.Fault()) {
            result_ = JobResult::Failure(Outcome::PortLost, *fault + "\n" + Holds());
            result_.cells = Done();
            return true;
        }
        return false;
    }

    // Between cells: a stop asked for ends the job here.
    bool Stopped() {
        if (!view_.StopRequested()) {
            return false;
        }
        const int32_t done = Done();
        const std::string latched = inLatches_ > 0 ? " (" + std::to_string(inLatches_) +
                                                         " in the write latches, not written)"
                                                   : "";
        result_ = JobResult::Failure(
            Outcome::Interrupted, "interrupted at word " + std::to_string(written_ + 1) + " of " +
                                      std::to_string(total_) + ", " + std::to_string(done) +
                                      " done" + latched + ": the chip was erased" +
                                      (done > 0 ? " and is partly written" : "") + KeptTail() +
                                      FactoryTail());
        result_.cells = done;
        return true;
    }

    // The words the chip holds: those stepped over, less those still in the
    // write latches, which a stop or a lost port leaves unwritten.
    int32_t Done() const { return written_ - inLatches_; }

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
                                                                ", read " + HexH(read & mask) +
                                                                "; " + Holds());
        result_.firstFailing = address;
        result_.differences.push_back(
            {address, static_cast<uint16_t>(wanted & mask), static_cast<uint16_t>(read & mask)});
        result_.cells = written_;
        return false;
    }

    // The data EEPROM, addressed through the counter, which is at 0 in
    // programming mode after the erase.
    bool Eeprom() {
        if (link_.Batches()) {
            return EepromThenVerify();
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
        eepromDone_ = true;
        return true;
    }

    // Over a link that batches: every byte written, then all read back from a
    // new entry in runs, so that the read-backs do not cost a transfer each.
    bool EepromThenVerify() {
        for (const Cell& cell : eeprom_) {
            if (Stopped()) {
                return false;
            }
            a_.WalkTo(static_cast<uint16_t>(cell.address - memory::EepromFirst(device_)));
            if (cell.value != memory::kBlankByte) {
                a_.WriteDataByte(static_cast<uint8_t>(cell.value));
            }
            Step();
        }
        if (eeprom_.empty()) {
            eepromDone_ = true;
            return true;
        }
        a_.Enter();
        for (std::size_t i = 0; i < eeprom_.size();) {
            if (Stopped()) {
                return false;
            }
            std::size_t run = 1;
            while (i + run < eeprom_.size() && run < kReadBackRun &&
                   eeprom_[i + run].address == eeprom_[i + run - 1].address + 1) {
                ++run;
            }
            a_.WalkTo(static_cast<uint16_t>(eeprom_[i].address - memory::EepromFirst(device_)));
            const std::vector<uint16_t> read = a_.ReadDataBytes(run);
            for (std::size_t k = 0; k < run; ++k) {
                const Cell& cell = eeprom_[i + k];
                if (!Check(cell.address, cell.value, k < read.size() ? read[k] : 0, 0x00FF)) {
                    return false;
                }
            }
            i += run;
        }
        eepromDone_ = true;
        return true;
    }

    bool ProgramMemory() {
        if (!eeprom_.empty() && !program_.empty()) {
            a_.Enter(); // the counter back to 0
        }
        return device_.latches > 1 ? ProgramLatched() : ProgramWordByWord();
    }

    // One word at a time, read back at once (the window's sequence); over a
    // link that batches, every word written first and all read back after,
    // so that the read-backs do not cost a transfer each.
    bool ProgramWordByWord() {
        const bool readBackAfter = link_.Batches();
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
            if (readBackAfter) {
                continue;
            }
            if (!Check(cell.address, cell.value, a_.ReadProgramWord(), memory::kWordMask)) {
                return false;
            }
            a_.Increment();
        }
        return !readBackAfter || (!Lost() && VerifyProgramMemory());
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
            inLatches_ = loaded_ ? inLatches_ + 1 : 0;
            if (Lost()) {
                return false;
            }
        }
        return VerifyProgramMemory();
    }

    // All of program memory read back from a new entry; a link that batches
    // reads consecutive words as runs.
    bool VerifyProgramMemory() {
        if (program_.empty()) {
            return true;
        }
        a_.Enter();
        const std::size_t limit = link_.Batches() ? kReadBackRun : 1;
        for (std::size_t i = 0; i < program_.size();) {
            if (Stopped()) {
                return false;
            }
            std::size_t run = 1;
            while (i + run < program_.size() && run < limit &&
                   program_[i + run].address == program_[i + run - 1].address + 1) {
                ++run;
            }
            a_.WalkTo(program_[i].address);
            const std::vector<uint16_t> read =
                run == 1 ? std::vector<uint16_t>{a_.ReadProgramWord()} : a_.ReadProgramWords(run);
            for (std::size_t k = 0; k < run; ++k) {
                const Cell& cell = program_[i + k];
                if (!Check(cell.address, cell.value, k < read.size() ? read[k] : 0,
                           memory::kWordMask)) {
                    return false;
                }
            }
            i += run;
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
            // Entered by the key, the chip keeps its LVP bit set (the note said so).
            const uint16_t wanted =
                AsKeptByEntry(device_, a_.EntryToUse(), cell.address, cell.value);
            if (!Check(cell.address, wanted, a_.ReadProgramWord(),
                       ReadBackMask(device_, cell.address))) {
                return false;
            }
            a_.Increment();
            link_.Pause(10);
        }
        factoryDone_ = true;
        return true;
    }

    std::string EepromSentence() const {
        if (device_.eepromBytes == 0) {
            return "";
        }
        if (keep_) {
            return "the data EEPROM is as it was (its " + std::to_string(kept_) +
                   " bytes read first, written back and verified)";
        }
        return eeprom_.empty() ? "the data EEPROM was erased"
                               : "the data EEPROM was erased and written from the file";
    }

    void Succeeded() {
        result_ = JobResult{};
        const std::string eeprom = EepromSentence();
        const std::string factory =
            factoryKept_.empty() ? "" : "; " + factoryKept_ + " written back and verified";
        if (eraseOnly_) {
            result_.cells = checked_;
            result_.message = "erased the chip and checked that all " + std::to_string(checked_) +
                              " cells are blank" + (keep_ ? "; " + eeprom : "") + factory;
            return;
        }
        result_.cells = fileWords_;
        result_.message = "programmed " + std::to_string(fileWords_) +
                          (fileWords_ == 1 ? " word and verified it" : " words and verified them") +
                          (eeprom.empty() ? "" : "; " + eeprom) + factory;
        if (const auto word = image_.cells.find(memory::ConfigFirst(device_));
            word != image_.cells.end()) {
            if (const Protection p = ProtectionOf(device_, word->second); p.Any()) {
                result_.message +=
                    "; the chip is now protected: " + p.ReadsAsZeros() + " until it is erased";
            }
        }
    }

    Algorithm a_;
    Link& link_;
    const Device& device_;
    const DeviceImage& image_;
    JobView& view_;
    const bool keep_;
    const bool eraseOnly_;
    const OsccalChoice osccal_;
    const CalibrationLog& log_;
    FactoryValues factory_;
    std::string factoryKept_;
    bool logged_ = false;
    bool factoryDone_ = false;
    const bool programAlone_;
    const bool eepromAlone_;
    std::vector<Cell> program_;
    std::vector<Cell> config_;
    std::vector<Cell> eeprom_;
    int32_t fileWords_ = 0;
    int32_t notWritten_ = 0;
    int32_t kept_ = 0;
    int32_t checked_ = 0;
    int32_t total_ = 0;
    int32_t written_ = 0;
    bool loaded_ = false;
    int32_t inLatches_ = 0; // words of the block loaded, its write not yet given
    bool eepromDone_ = false;
    Stage stage_ = Stage::Untouched;
    JobResult result_;
};

} // namespace

JobResult ProgramChip(Link& link, const Device& device, const DeviceImage& image, JobView& view,
                      const ProgramChoices& choices) {
    return Programming(link, device, image, view, choices, false).Run();
}

const char* EepromAfter(const Device& device, const DeviceImage& image,
                        const ProgramChoices& choices) {
    if (device.eepromBytes == 0) {
        return "";
    }
    if (choices.keepEeprom) {
        return "kept";
    }
    const bool fromFile = image.cells.lower_bound(memory::EepromFirst(device)) != image.cells.end();
    return fromFile ? "written" : "erased";
}

JobResult EraseKeepingEeprom(Link& link, const Device& device, JobView& view) {
    return EraseKeeping(link, device, view, {.keepEeprom = true});
}

JobResult EraseKeeping(Link& link, const Device& device, JobView& view,
                       const ProgramChoices& choices) {
    const DeviceImage nothing;
    return Programming(link, device, nothing, view, choices, true).Run();
}

} // namespace korvex::jobs
