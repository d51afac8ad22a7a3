// SPDX-License-Identifier: GPL-3.0-or-later
#include "Session.h"

#include "AdapterCheck.h"
#include "AdapterChoice.h"
#include "AtomicFile.h"
#include "BlankCheck.h"
#include "BuiltInAdapters.h"
#include "Checksum.h"
#include "ChipCheck.h"
#include "ChipJobs.h"
#include "Configuration.h"
#include "Connection.h"
#include "ConsoleView.h"
#include "DeviceImage.h"
#include "Doctor.h"
#include "FactoryCalibration.h"
#include "FileJobs.h"
#include "GpioResolution.h"
#include "HexText.h"
#include "HexWriter.h"
#include "IntelHexReader.h"
#include "Interrupts.h"
#include "LinesJob.h"
#include "LogCommand.h"
#include "MemoryMap.h"
#include "Production.h"
#include "ProgramJob.h"
#include "Regions.h"
#include "WireRecorder.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace korvex::cli {

namespace {

using jobs::JobResult;
using jobs::Outcome;

constexpr std::size_t kMostDifferencesShown = 20;

void End(Report& report, const JobResult& result) {
    report.End(result.outcome, result.message, result.cells, result.firstFailing);
}

void EndWith(Report& report, Outcome outcome, const std::string& message) {
    End(report, JobResult::Failure(outcome, message));
}

// The calibration words by address ("2009H": "2BB4H"), the first after the
// device's configuration words.
nlohmann::json CalibrationWords(const Device& device, const std::vector<uint16_t>& words) {
    nlohmann::json calibration = nlohmann::json::object();
    for (std::size_t i = 0; i < words.size(); ++i) {
        calibration[HexH(memory::CalibrationWord(device, i))] = HexDigits(words[i]) + "H";
    }
    return calibration;
}

// The last values logged for a device, as JSON.
nlohmann::json LoggedJson(const Device& device, const jobs::LoggedValues& logged) {
    nlohmann::json json = {{"time", logged.time},
                           {"device_id", HexDigits(logged.values.deviceIdWord) + "H"}};
    if (logged.values.osccal) {
        json["osccal"] = HexDigits(*logged.values.osccal) + "H";
    }
    if (logged.values.bandgap) {
        json["bandgap"] = BitsOf(*logged.values.bandgap, device.family->factory.configBits);
    }
    if (!logged.values.words.empty()) {
        json["calibration_words"] = CalibrationWords(device, logged.values.words);
    }
    return json;
}

// The whole input of `command`: the file, or standard input for "-". Nothing,
// with the reason in `error`, when it cannot be read or is far too large.
std::optional<std::string> ReadInput(const std::string& path, const std::string& command,
                                     std::string& error) {
    std::FILE* in = stdin;
    if (path != "-") {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            error = platform::ErrorText(errno);
            return std::nullopt;
        }
        if (!S_ISREG(info.st_mode)) {
            // A pipe (a FIFO, or <(...) of a shell) may never end; standard
            // input reads the same text and is checked all the same.
            error = S_ISDIR(info.st_mode) ? platform::ErrorText(EISDIR)
                    : S_ISFIFO(info.st_mode)
                        ? "a pipe, not a regular file: give - to read it from standard input "
                          "(... | korvex-cli " +
                              command + " -)"
                        : "not a regular file";
            return std::nullopt;
        }
        in = std::fopen(path.c_str(), "rb");
        if (in == nullptr) {
            error = platform::ErrorText(errno);
            return std::nullopt;
        }
    }
    std::string text;
    char chunk[65536];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, in);
        text.append(chunk, got);
        if (text.size() > kLargestHexFile) {
            error = "larger than 16 MiB: no chip's image comes near that";
            break;
        }
        if (got < sizeof chunk) {
            if (std::ferror(in)) {
                error = platform::ErrorText(errno);
            }
            break;
        }
    }
    if (in != stdin) {
        std::fclose(in);
    }
    if (!error.empty()) {
        return std::nullopt;
    }
    return text;
}

std::string Shown(const std::string& path) {
    return path == "-" ? "standard input" : path;
}

// The file's image for `device`, or nothing with the report's end set.
std::optional<jobs::DeviceImage> ImageFor(const HexData& data, const Device& device,
                                          const std::string& file, Report& report,
                                          jobs::JobView& view) {
    jobs::FileImage built = jobs::ImageOfFile(data, device);
    if (!built.image) {
        EndWith(report, Outcome::BadFile, Shown(file) + ": " + built.error);
        return std::nullopt;
    }
    for (const std::string& note : built.notes) {
        view.Note(Shown(file) + ": " + note);
    }
    return std::move(built.image);
}

// Before the port is opened: the file must fit the device given; with
// --device auto the device found is checked later. A file that fits no device
// is refused all the same, but only once the chip is identified (nothing but
// its ID is read), so that the message names the device the chip is; `unfit`
// is then the refusal for a chip that cannot be named.
bool FitsBeforeTouching(const HexData& data, const Device* named, const std::string& file,
                        Report& report, std::optional<std::string>& unfit) {
    const jobs::FileFit fit = jobs::CheckFileFits(data, named);
    if (fit.refusal) {
        EndWith(report, Outcome::BadFile, Shown(file) + ": " + *fit.refusal);
        return false;
    }
    if (fit.fitsNone) {
        unfit = Shown(file) + ": " + *fit.fitsNone;
    }
    return true;
}

// The lines of the trace file, kept in a temporary file beside it as they come
// and put in its place at the end; a write that fails is remembered and
// reported at the end, and the old file is left as it was. The null device
// takes the trace as it takes anything: it is never replaced, only not written.
class TraceFile {
public:
    bool Open(const std::string& path, std::string& error) {
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode) &&
            info.st_rdev == makedev(1, 3)) {
            return true;
        }
        file_ = platform::AtomicFile::Begin(path, error);
        return file_.has_value();
    }
    void Line(std::string_view line) {
        if (!file_ || !error_.empty()) {
            return;
        }
        pending_.append(line);
        pending_ += '\n';
        if (pending_.size() >= kFlushAt && file_->Write(pending_, error_)) {
            pending_.clear();
        }
    }
    // Empty, or why the trace could not be written.
    std::string Close() {
        if (file_ && error_.empty()) {
            file_->Commit(pending_, error_);
        }
        pending_.clear();
        file_.reset(); // an unfinished temporary file is removed
        return error_;
    }

private:
    static constexpr std::size_t kFlushAt = std::size_t{1} << 20;
    std::optional<platform::AtomicFile> file_;
    std::string pending_;
    std::string error_;
};

// Whether two paths name one file, links followed; for files not yet made,
// whether their paths are the same.
bool SameFile(const std::string& a, const std::string& b) {
    std::string ignored;
    const std::string fileA = platform::FileBehind(a, ignored).value_or(a);
    const std::string fileB = platform::FileBehind(b, ignored).value_or(b);
    struct stat infoA {};
    struct stat infoB {};
    if (::stat(fileA.c_str(), &infoA) == 0 && ::stat(fileB.c_str(), &infoB) == 0) {
        return infoA.st_dev == infoB.st_dev && infoA.st_ino == infoB.st_ino;
    }
    std::error_code failedA;
    std::error_code failedB;
    const auto canonicalA = std::filesystem::weakly_canonical(fileA, failedA);
    const auto canonicalB = std::filesystem::weakly_canonical(fileB, failedB);
    return failedA || failedB ? fileA == fileB : canonicalA == canonicalB;
}

// Nothing, or why the files of the command line would overwrite each other:
// the trace or the file read into must not be the file to program, the file
// read into or the simulated chip's file.
std::optional<std::string> FilesCollide(const CliOptions& o, const PortArgument& port) {
    struct Named {
        std::string path;
        std::string what;
    };
    std::vector<Named> files;
    if ((o.command == "program" || o.command == "verify") && o.file != "-") {
        files.push_back({o.file, "the file to " + o.command});
    }
    if (o.command == "read") {
        files.push_back({o.file, "the file read into"});
    }
    if (!port.stateFile.empty()) {
        files.push_back({port.stateFile, "the simulated chip's file"});
    }
    if (!o.trace.empty()) {
        files.push_back({o.trace, "the trace"});
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        for (std::size_t j = i + 1; j < files.size(); ++j) {
            if (SameFile(files[i].path, files[j].path)) {
                return files[j].what + " " + files[j].path + " is " + files[i].what +
                       ": one would overwrite the other; give another file";
            }
        }
    }
    return std::nullopt;
}

// A file written at the command's end failed after the chip was done with. A
// success becomes a file error whose message says so first, then what the
// command did; a failure keeps its own message (it says what the chip holds)
// and this one follows.
void FailedAtTheEnd(Report& report, const std::string& why) {
    if (report.ExitStatus() != kExitSuccess) {
        report.Also(why);
        return;
    }
    report.SetOutcome(Outcome::FileError);
    report.SetMessage(report.Message().empty()
                          ? why
                          : why + "; the command itself succeeded: " + report.Message());
}

// A read that wrote nothing says that the file it would have replaced is kept.
void LeftAsItWas(Report& report, const std::string& file) {
    struct stat info {};
    if (report.Outcome() != Outcome::Protected && ::stat(file.c_str(), &info) == 0) {
        report.Also(file + " is as it was before this command");
    }
}

// The command's work once the port is had.
class ChipCommand {
public:
    // `named`: the device --device names, or the one a simulated chip's file
    // keeps where its ID cannot say it; `log`: where factory values go.
    ChipCommand(const CliOptions& o, Report& report, Link& link, ConsoleView& view,
                const Device* named, const jobs::CalibrationLog& log, Production& production)
        : o_(o), report_(report), link_(link), view_(view), named_(named), log_(log),
          production_(production) {}

    void Run(const std::optional<HexData>& data, std::optional<platform::AtomicFile>& output) {
        if (o_.command == "lines") {
            Lines();
            return;
        }
        // The doctor checks at the Delay chosen, or says itself why none was.
        if (o_.autoDelay && !PickDelay() && o_.command != "doctor") {
            return;
        }
        report_.SetDelay(link_.Delay());
        if (o_.command == "doctor") {
            Doctor();
            return;
        }
        const jobs::ChipFound found = jobs::FindChip(link_, named_, o_.force);
        if (found.failure) {
            End(report_, *found.failure);
            return;
        }
        const Device& device = *found.device;
        report_.Detail("device", device.name);
        for (const std::string& note : found.notes) {
            view_.Note(note);
        }
        if (o_.osccal.from != jobs::OsccalChoice::From::Chip && !device.family->factory.osccal) {
            view_.Note(std::string("--osccal is not used: the ") + device.name +
                       " has no OSCCAL word");
        }
        production_.Found(device, found.identity.deviceId);
        report_.Detail("entry", jobs::EntryName(link_, device));
        // Program and erase say it with the rest of their notes.
        if (o_.command != "program" && o_.command != "erase") {
            if (const auto vpp = jobs::ProgrammingVoltageCheck(link_, device)) {
                view_.Note(vpp->text);
            }
        }
        if (o_.command == "program" || o_.command == "verify") {
            auto image = ImageFor(*data, device, o_.file, report_, view_);
            if (!image) {
                return;
            }
            if (o_.regionsGiven) {
                image = jobs::OnlyRegions(*image, device, o_.regions);
            }
            if (o_.command == "program") {
                ProgramProduced(device, *image, found.identity.configuration);
            } else {
                Verify(device, *image, found.identity.configuration);
                if (report_.ExitStatus() == kExitSuccess && !o_.regionsGiven) {
                    ShowChecksum(ChecksumOf(jobs::ChipImageOf(*image, device)));
                }
            }
        } else if (o_.command == "blank") {
            Blank(device);
        } else if (o_.command == "read") {
            Read(device, *output);
        } else if (o_.command == "erase") {
            Erase(device);
        } else if (o_.command == "reset") {
            End(report_, jobs::ResetChip(link_));
        } else {
            Identify(found.identity, device);
        }
    }

private:
    // The line test: each step said as it begins, the loopback's verdict the outcome.
    void Lines() {
        const Device& device = o_.device != nullptr ? *o_.device : WindowDevice();
        char hold[16];
        std::snprintf(hold, sizeof hold, "%g", o_.holdMs / 1000.0);
        view_.Tell(std::string("each line on, then off, ") + hold +
                   " s each, with every other line off; Ctrl+C ends it with every line off");
        const bool print = !o_.json; // the steps are data: --quiet keeps them
        const jobs::LineTestResult result =
            jobs::RunLineTest(link_, device, o_.holdMs, view_, [print](const std::string& step) {
                if (print) {
                    std::printf("%s\n", step.c_str()); // at once: the meter is read now
                    std::fflush(stdout);
                }
            });
        report_.Detail("steps", result.steps);
        if (const auto fault = link_.Fault()) {
            EndWith(report_, Outcome::PortLost, *fault);
        } else if (result.stopped) {
            EndWith(report_, Outcome::Interrupted, "interrupted: every line is off");
        } else if (result.loopback.verdict == jobs::Check::Verdict::Fail) {
            report_.End(Outcome::Diagnosed, result.loopback.text);
        } else {
            report_.End(Outcome::Success,
                        "every line was driven on and off; " + result.loopback.text);
        }
    }

    void Doctor() {
        const jobs::Diagnosis diagnosis = jobs::Diagnose(link_, &view_, o_.device);
        view_.Finish();
        if (const auto fault = link_.Fault()) {
            EndWith(report_, Outcome::PortLost, *fault);
            return;
        }
        if (view_.StopRequested()) {
            EndWith(report_, Outcome::Interrupted, "interrupted: nothing was written to the chip");
            return;
        }
        nlohmann::json checks = nlohmann::json::array();
        std::string verdict;
        for (const jobs::Check& check : diagnosis.checks) {
            report_.Out(check.Line());
            const char* tag = check.verdict == jobs::Check::Verdict::Ok     ? "ok"
                              : check.verdict == jobs::Check::Verdict::Fail ? "fail"
                                                                            : "note";
            checks.push_back({{"check", check.name}, {"verdict", tag}, {"text", check.text}});
            if (check.verdict == jobs::Check::Verdict::Fail && verdict.empty()) {
                verdict = check.name + ": " + check.text;
            }
        }
        if (!diagnosis.healthy) {
            const jobs::Check hint{
                jobs::Check::Verdict::Note, "lines",
                "korvex-cli lines drives each of the adapter's lines in turn, so "
                "that a multimeter can follow it from the port to the chip"};
            report_.Out(hint.Line());
            checks.push_back({{"check", hint.name}, {"verdict", "note"}, {"text", hint.text}});
        }
        report_.Detail("checks", checks);
        if (diagnosis.timing.smallest) {
            report_.Detail("smallest_reliable_delay", *diagnosis.timing.smallest);
            report_.Detail("recommended_delay", diagnosis.timing.Recommended());
        }
        report_.End(diagnosis.healthy ? Outcome::Success : Outcome::Diagnosed,
                    diagnosis.healthy
                        ? "the chip answers reliably at Delay " + std::to_string(link_.Delay())
                        : verdict);
    }

    // --delay auto: the doctor's timing check, then twice the smallest reliable Delay.
    bool PickDelay() {
        const jobs::Timing timing = jobs::FindReliableDelay(link_, &view_);
        view_.Finish();
        if (timing.smallest) {
            link_.SetDelay(timing.Recommended());
            report_.Detail("smallest_reliable_delay", *timing.smallest);
            view_.Tell("Delay " + std::to_string(link_.Delay()) + " (smallest reliable " +
                       std::to_string(*timing.smallest) + ")");
            return true;
        }
        if (view_.StopRequested()) {
            EndWith(report_, Outcome::Interrupted, "interrupted: nothing was written to the chip");
            return false;
        }
        if (o_.command == "doctor") {
            return false;
        }
        // No Delay reads the chip: the doctor says why.
        const jobs::Diagnosis diagnosis = jobs::Diagnose(link_, &view_);
        std::string verdict = "no Delay from 0 to 100 reads the chip";
        for (const jobs::Check& check : diagnosis.checks) {
            if (check.verdict == jobs::Check::Verdict::Fail) {
                verdict = check.name + ": " + check.text;
                break;
            }
        }
        EndWith(report_, Outcome::NoChip, verdict);
        return false;
    }

    // The checksum in the JSON and after a success's message, for comparing
    // with what MPLAB shows; after a protected chip's read too, whose
    // checksum the family's protected rule gives whole from what it reads.
    void ShowChecksum(uint16_t checksum, bool protectedRead = false) {
        production_.Checksum(checksum);
        report_.Detail("checksum", HexH(checksum));
        if (report_.ExitStatus() == kExitSuccess || protectedRead) {
            report_.SetMessage(report_.Message() + "; checksum " + HexH(checksum));
        }
    }

    // program with --region and --serial: what the family can write of the
    // regions given, checked against the chip's protection; the serial number
    // claimed only then, before the chip is written, and marked after the
    // verify.
    void ProgramProduced(const Device& device, const jobs::DeviceImage& file,
                         uint16_t configuration) {
        jobs::ProgramChoices choices{
            .keepEeprom = o_.keepEeprom, .osccal = o_.osccal, .log = &log_};
        if (o_.regionsGiven && o_.regions != jobs::region::kAll) {
            const jobs::RegionPlan plan = jobs::PlanRegions(device, o_.regions);
            if (plan.refusal) {
                report_.End(Outcome::UsageError,
                            "--region: " + *plan.refusal + "; the chip was not changed");
                return;
            }
            const Protection protection = ProtectionOf(device, configuration);
            if ((plan.choices.programAlone && protection.program) ||
                (plan.choices.eepromAlone && protection.eeprom)) {
                EndWith(report_, Outcome::Protected,
                        "--region: the chip's configuration word (" + HexH(configuration) +
                            ") says " + protection.Sentence() +
                            ", which only the chip erase ends: give --region "
                            "program,ids,config or leave --region out; the chip was not "
                            "changed");
                return;
            }
            choices.programAlone = plan.choices.programAlone;
            choices.eepromAlone = plan.choices.eepromAlone;
        }
        const auto image = production_.WithSerial(file, device, report_, view_);
        if (!image) {
            return;
        }
        const JobResult result = Program(device, *image, choices);
        production_.Finish(result.Succeeded(), report_);
        if (o_.regions == jobs::region::kAll) {
            ShowChecksum(ChecksumOf(jobs::ChipImageOf(*image, device)));
        }
    }

    // blank: every erasable cell of the regions read, the first not blank named.
    void Blank(const Device& device) {
        std::vector<jobs::CellRead> cells;
        for (const jobs::CellRead& cell : jobs::ErasableCells(device)) {
            if (jobs::InRegions(device, cell.address, o_.regions)) {
                cells.push_back(cell);
            }
        }
        Algorithm algorithm(link_, device);
        const jobs::CellsRead read = jobs::ReadCells(algorithm, std::move(cells), &view_);
        view_.Finish();
        if (const auto fault = link_.Fault()) {
            EndWith(report_, Outcome::PortLost, *fault);
        } else if (read.stopped) {
            EndWith(report_, Outcome::Interrupted, "interrupted: nothing was written to the chip");
        } else if (const auto cell = jobs::FirstNotBlank(device, read.cells)) {
            JobResult result =
                JobResult::Failure(Outcome::NotBlank, jobs::RegionsText(o_.regions) +
                                                          (o_.regions == jobs::region::kAll
                                                               ? ": the chip is not blank: "
                                                               : ": not blank: ") +
                                                          jobs::NotBlankText(*cell));
            result.firstFailing = cell->address;
            End(report_, result);
        } else {
            JobResult result;
            result.cells = static_cast<int32_t>(read.cells.size());
            result.message = "blank: " + jobs::RegionsText(o_.regions) + " (" +
                             std::to_string(read.cells.size()) + " cells read)";
            End(report_, result);
        }
    }

    JobResult Program(const Device& device, const jobs::DeviceImage& image,
                      const jobs::ProgramChoices& choices) {
        const JobResult result = jobs::ProgramChip(link_, device, image, view_, choices);
        view_.Finish();
        if (const std::string eeprom = jobs::EepromAfter(device, image, choices);
            result.Succeeded() && !eeprom.empty()) {
            report_.Detail("eeprom", eeprom);
        }
        End(report_, result);
        if (result.outcome == Outcome::VerifyFailed) {
            if (const auto advice = jobs::TimingAdvice(link_)) {
                report_.Also(*advice);
            }
        }
        return result;
    }

    void Erase(const Device& device) {
        const bool keep = o_.keepEeprom && device.eepromBytes > 0;
        const JobResult result = jobs::EraseWithBlankCheck(
            link_, device, view_, {.keepEeprom = keep, .osccal = o_.osccal, .log = &log_});
        view_.Finish();
        if (result.Succeeded() && device.eepromBytes > 0) {
            report_.Detail("eeprom", keep ? "kept" : "erased");
        }
        End(report_, result);
    }

    void Verify(const Device& device, const jobs::DeviceImage& image, uint16_t configuration) {
        const JobResult result =
            jobs::VerifyChip(link_, device, image, configuration, view_, o_.osccal);
        view_.Finish();
        for (std::size_t i = 0; i < result.differences.size() && i < kMostDifferencesShown; ++i) {
            const jobs::CellDifference& d = result.differences[i];
            report_.Out(HexDigits(d.address) + "H  file " + HexDigits(d.expected) + "  chip " +
                        HexDigits(d.actual));
        }
        if (!result.differences.empty()) {
            report_.Detail("differences", result.differences.size());
            nlohmann::json listed = nlohmann::json::array();
            for (const jobs::CellDifference& d : result.differences) {
                listed.push_back({{"address", HexDigits(d.address) + "H"},
                                  {"file", HexDigits(d.expected) + "H"},
                                  {"chip", HexDigits(d.actual) + "H"}});
            }
            report_.Detail("difference_list", listed);
        }
        End(report_, result);
    }

    // A read that is not whole (a protected chip's zeros) replaces no file
    // that exists, unless --force; into a new file it is written, and says what
    // the file holds. A read that did not end writes nothing.
    void Read(const Device& device, platform::AtomicFile& output) {
        const jobs::ReadResult read = jobs::ReadWholeChip(link_, device, view_, &log_);
        view_.Finish();
        if (read.result.outcome != Outcome::Success && read.result.outcome != Outcome::Protected) {
            End(report_, read.result);
            return;
        }
        struct stat info {};
        if (read.result.outcome == Outcome::Protected && !o_.force &&
            ::stat(o_.file.c_str(), &info) == 0) {
            EndWith(report_, Outcome::Protected,
                    read.protection.ReadsAsZeros() + ": " + o_.file +
                        " was not replaced by those zeros (--force writes them)");
            return;
        }
        const ChipImage kept =
            o_.regionsGiven ? jobs::BlankOutside(read.image, o_.regions) : read.image;
        std::string error;
        if (!output.Commit(WriteInhx32(kept, false, (o_.regions & jobs::region::kConfig) != 0),
                           error)) {
            EndWith(report_, Outcome::FileError, "cannot write " + o_.file + ": " + error);
            return;
        }
        wroteFile_ = true;
        if (device.calibrationWords > 0) {
            std::vector<uint16_t> calibration;
            for (uint16_t i = 0; i < device.calibrationWords; ++i) {
                calibration.push_back(read.image.Config(memory::CalibrationWord(device, i)));
            }
            report_.Detail("calibration_words", CalibrationWords(device, calibration));
        }
        JobResult done = read.result;
        const std::string what =
            o_.regionsGiven
                ? "read " + jobs::RegionsText(o_.regions) + " into " + o_.file
                : "read " + std::to_string(device.programWords) +
                      " program words, the ID locations, the configuration word" +
                      (device.configWords > 1 ? "s" : "") + " and " +
                      std::to_string(device.eepromBytes) + " EEPROM bytes into " + o_.file;
        done.message = done.message.empty() ? what : what + "; but " + done.message;
        End(report_, done);
        if (!o_.regionsGiven) {
            ShowChecksum(ChecksumOf(read.image), done.outcome == Outcome::Protected);
        }
    }

    void Identify(const jobs::Identity& identity, const Device& device) {
        const jobs::Identification id = jobs::IdentifyChip(link_, identity, &device, &log_);
        report_.Detail("device_id", HexDigits(id.deviceId) + "H");
        report_.Detail("configuration_word", HexDigits(identity.configuration) + "H");
        if (!id.result.Succeeded()) {
            End(report_, id.result);
            return;
        }
        report_.Detail("revision", jobs::RevisionOf(*id.device, identity));
        report_.Out(id.result.message);
        for (std::size_t i = 0; i < id.configurationWords.size(); ++i) {
            report_.Out(std::string("Configuration word") +
                        (id.configurationWords.size() > 1 ? " " + std::to_string(i + 1) : "") +
                        " " + HexDigits(id.configurationWords[i]) + "H");
        }
        // The factory's values: shown, never part of a file to program back.
        // One that reads 3FFFH was erased: the factory's value is gone.
        const nlohmann::json calibration = CalibrationWords(*id.device, id.calibrationWords);
        for (std::size_t i = 0; i < id.calibrationWords.size(); ++i) {
            const std::string address = HexH(memory::CalibrationWord(*id.device, i));
            report_.Out("Calibration word " + address + " " +
                        calibration[address].get<std::string>() +
                        (id.calibrationWords[i] == memory::kBlankWord
                             ? " (erased: the factory's value is no longer in the chip)"
                             : " (the factory's; korvex-cli never writes it)"));
        }
        if (!id.calibrationWords.empty()) {
            report_.Detail("calibration_words", calibration);
        }
        for (const std::string& line :
             jobs::DescribeFactoryValues(*id.device, id.factory, id.lastLogged)) {
            report_.Out(line);
        }
        if (id.factory.osccal) {
            report_.Detail("osccal", HexDigits(*id.factory.osccal) + "H");
        }
        if (id.factory.bandgap) {
            report_.Detail("bandgap",
                           BitsOf(*id.factory.bandgap, id.device->family->factory.configBits));
        }
        if (id.lastLogged) {
            report_.Detail("calibration_logged", LoggedJson(*id.device, *id.lastLogged));
        }
        if (!id.logError.empty()) {
            view_.Note("the factory calibration values read were not logged: " + id.logError);
        }
        if (id.configurationWords.size() > 1) {
            nlohmann::json words = nlohmann::json::array();
            for (uint16_t w : id.configurationWords) {
                words.push_back(HexDigits(w) + "H");
            }
            report_.Detail("configuration_words", words);
        }
        nlohmann::json fields = nlohmann::json::object();
        for (const ConfigField& field : id.fields) {
            report_.Out("  " + field.name + ": " + field.setting);
            fields[field.name] = field.setting;
        }
        report_.Detail("configuration", fields);
        if (id.protection.Any()) {
            report_.Detail("protected", id.protection.Describe());
        }
        report_.End(Outcome::Success, "", 0); // the identity is the output
    }

public:
    // Whether read replaced or made its file.
    bool WroteFile() const { return wroteFile_; }

private:
    const CliOptions& o_;
    Report& report_;
    Link& link_;
    ConsoleView& view_;
    const Device* named_;
    const jobs::CalibrationLog& log_;
    Production& production_;
    bool wroteFile_ = false;
};

// The pins as JSON: {"vpp": "~5", ...}, a line the adapter lacks left out.
nlohmann::json PinsOf(const Adapter& adapter) {
    nlohmann::json pins = nlohmann::json::object();
    for (Line line : kAllLines) {
        if (const auto& pin = adapter.Pin(line)) {
            pins[LineKey(line)] = PinText(*pin);
        }
    }
    return pins;
}

// A GPIO adapter's pins, after the chips it is for: "on pinctrl-rp1 or
// pinctrl-bcm2711: vpp 17, clock 22, ...".
std::string PinsText(const Adapter& adapter) {
    if (adapter.chips.empty()) {
        return WiringText(adapter);
    }
    std::string chips;
    for (std::size_t i = 0; i < adapter.chips.size(); ++i) {
        chips += (i == 0 ? "" : i + 1 == adapter.chips.size() ? " or " : ", ") + adapter.chips[i];
    }
    return "on " + chips + ": " + WiringText(adapter);
}

// Where a GPIO adapter's chip and lines are on this machine, said on a third
// row, and in the JSON entry.
void ListResolution(const Adapter& adapter, nlohmann::json& entry,
                    const std::function<void(const std::string&)>& say) {
    entry["port"] = "gpio";
    entry["chips"] = adapter.chips;
    const platform::GpioResolution found = platform::ResolveGpioAdapter("", adapter);
    if (!found.chip) {
        say("here: " + found.error);
        entry["here"] = {{"error", Utf8Text(found.error)}};
        return;
    }
    std::string lines;
    for (const std::string& line : found.Found()) {
        lines += (lines.empty() ? "" : "; ") + line;
    }
    say("here: " + found.ChipText() + ": " + lines);
    entry["here"] = {
        {"chip", found.chip->Name()}, {"label", found.chip->Label()}, {"lines", found.Found()}};
}

// `korvex-cli adapters`: the built-in adapters with their pins and sources,
// then the user's own files, each read as --adapter would read it; for an
// adapter on a GPIO chip, where its chip and lines are on this machine.
void ListAdapters(Report& report) {
    nlohmann::json listed = nlohmann::json::array();
    constexpr std::size_t kColumn = 15;
    const auto more = [&report](const std::string& text) {
        report.Out(std::string(kColumn, ' ') + text);
    };
    const auto row = [&report, &more](const std::string& name, const std::string& first,
                                      const std::string& second) {
        report.Out(name + std::string(name.size() < kColumn ? kColumn - name.size() : 1, ' ') +
                   first);
        more(second);
    };
    for (const BuiltInAdapter& built : BuiltInAdapters()) {
        const Adapter& a = built.adapter;
        const char* port = a.kind == PortKind::Serial ? "serial"
                           : a.kind == PortKind::Ftdi ? "ftdi"
                           : a.kind == PortKind::Gpio ? "gpio"
                                                      : "parallel";
        const std::string on = a.kind == PortKind::Serial ? "serial port: "
                               : a.kind == PortKind::Ftdi ? "FTDI port: "
                                                          : "";
        row(a.name, PinsText(a), on + a.title + " (" + built.sources + ")");
        nlohmann::json entry = {{"name", a.name},   {"built_in", true},
                                {"port", port},     {"pins", PinsOf(a)},
                                {"title", a.title}, {"sources", built.sources}};
        if (a.kind == PortKind::Gpio) {
            ListResolution(a, entry, more);
        }
        listed.push_back(entry);
    }
    for (const std::string& name : tools::UserAdapterNames()) {
        const std::string file = tools::UserAdapterFolder() + "/" + name + ".conf";
        // A file is for a parallel port or a GPIO chip, as its pins can be.
        tools::AdapterChoice choice = tools::ChooseAdapter(file, PortKind::Parallel);
        if (!choice.adapter) {
            if (tools::AdapterChoice gpio = tools::ChooseAdapter(file, PortKind::Gpio);
                gpio.adapter) {
                choice = std::move(gpio);
            }
        }
        nlohmann::json entry = {{"name", name}, {"built_in", false}, {"file", Utf8Text(file)}};
        if (FindBuiltInAdapter(name) != nullptr) {
            row(name, "(hidden by the built-in adapter of that name)", file);
            entry["error"] = "hidden by the built-in adapter of that name";
        } else if (!choice.adapter) {
            row(name, "(cannot be used)", choice.error);
            entry["error"] = Utf8Text(choice.error);
            report.Also(choice.error);
        } else {
            row(choice.adapter->name, PinsText(*choice.adapter), file);
            entry["name"] = choice.adapter->name;
            entry["pins"] = PinsOf(*choice.adapter);
            if (choice.adapter->kind == PortKind::Gpio) {
                ListResolution(*choice.adapter, entry, more);
            }
        }
        listed.push_back(entry);
    }
    report.Detail("adapters", listed);
    report.End(Outcome::Success, "");
}

// The adapter a command line names, or nothing with the report's end set.
std::optional<Adapter> AdapterFor(const std::string& text, const char* option, PortKind kind,
                                  Report& report) {
    tools::AdapterChoice choice = tools::ChooseAdapter(text, kind);
    if (choice.adapter) {
        return std::move(choice.adapter);
    }
    if (choice.unknownName) {
        report.End(Outcome::UsageError, std::string(option) + ": " + choice.error);
    } else {
        EndWith(report, Outcome::BadFile, choice.error);
    }
    return std::nullopt;
}

// The device --device names; without one, on a simulated chip whose ID
// cannot say which device it is (none, or one two devices share), the device
// its file keeps, as the label on a real chip would say.
const Device* NamedDevice(const CliOptions& o, const Connection& connection, jobs::JobView& view) {
    const Device* kept = connection.SimulatedDevice();
    if (o.device != nullptr || kept == nullptr || o.command == "lines" || o.command == "doctor" ||
        (kept->HasDeviceId() && DevicesWithId(kept->id).size() == 1)) {
        return o.device;
    }
    view.Note(std::string("the simulated chip's file keeps a ") + kept->name + ", which " +
              (kept->HasDeviceId() ? "shares its device ID with another device"
                                   : "has no device ID word") +
              ": taken as --device " + kept->name);
    return kept;
}

// The command's FILE read whole and read as Intel HEX; nothing, with the
// report's end set, where it cannot be. `text` is what was read.
std::optional<HexReading> ReadHexInput(const CliOptions& o, Report& report, std::string& text) {
    std::string error;
    auto input = ReadInput(o.file, o.command, error);
    if (!input) {
        EndWith(report, Outcome::FileError, "cannot read " + Shown(o.file) + ": " + error);
        return std::nullopt;
    }
    text = std::move(*input);
    HexReading reading = ReadIntelHex(text);
    if (!reading.data) {
        EndWith(report, Outcome::BadFile, Shown(o.file) + ": " + reading.error.Text());
        return std::nullopt;
    }
    return reading;
}

// `korvex-cli checksum FILE`: the file's checksum for the device, without a chip.
void FileChecksum(const CliOptions& o, Report& report) {
    std::string text;
    const auto reading = ReadHexInput(o, report, text);
    if (!reading) {
        return;
    }
    jobs::FileImage built = jobs::ImageOfFile(*reading->data, *o.device);
    if (!built.image) {
        EndWith(report, Outcome::BadFile, Shown(o.file) + ": " + built.error);
        return;
    }
    const ChipImage chip = jobs::ChipImageOf(*built.image, *o.device);
    const uint16_t checksum = ChecksumOf(chip);
    const Protection protection = ProtectionOf(*o.device, chip.ConfigurationWords());
    report.Out(HexH(checksum));
    report.Detail("device", o.device->name);
    report.Detail("checksum", HexH(checksum));
    report.Detail("sha256", Sha256Of(text));
    report.End(Outcome::Success,
               "the checksum of " + Shown(o.file) + " for the " + o.device->name + ", " +
                   (protection.program ? "with " + protection.Sentence() +
                                             " (the ID locations count, the protected words do "
                                             "not)"
                                       : "without code protection") +
                   "; as the chip holds it once programmed");
}

// Why the adapter cannot enter as --entry asks; empty where it can.
std::string EntryRefusal(const std::string& entry, const Adapter& adapter) {
    if (entry == "lv" && !adapter.Has(Line::Mclr)) {
        return "--entry lv: the adapter " + adapter.name +
               " has no mclr line to hold MCLR low while it sends the low-voltage key (an "
               "adapter file gives it as mclr = PIN)";
    }
    if (entry == "hv" && !adapter.Has(Line::Vpp)) {
        return "--entry hv: the adapter " + adapter.name +
               " has no vpp line: it cannot put a programming voltage on MCLR";
    }
    return {};
}

} // namespace

void RunSession(const CliOptions& o, Report& report) {
    if (!o.autoDelay) {
        report.SetDelay(o.delay);
    }
    if (o.command == "adapters") {
        ListAdapters(report);
        return;
    }
    if (o.command == "checksum") {
        FileChecksum(o, report);
        return;
    }
    if (o.command == "log") {
        PrintLog(o, report);
        return;
    }
    // The adapter, and the simulated board's, before anything else is touched.
    const PortArgument port = ParsePort(o.port);
    const auto adapter = AdapterFor(o.adapter, "--adapter", port.Pins(), report);
    if (!adapter) {
        return;
    }
    std::optional<Adapter> board = adapter;
    if (!o.simAdapter.empty()) {
        board = AdapterFor(o.simAdapter, "--sim-adapter", PortKind::Parallel, report);
        if (!board) {
            return;
        }
    }
    report.Detail("adapter", adapter->name);
    if (const std::string refused = EntryRefusal(o.entry, *adapter); !refused.empty()) {
        report.End(Outcome::UsageError, refused);
        return;
    }
    if (const auto collision = FilesCollide(o, port)) {
        report.End(Outcome::UsageError, *collision);
        return;
    }
    sim::FaultSet faults;
    for (const std::string& fault : o.faults) {
        std::string ignored;
        sim::AddFault(faults, fault, ignored); // checked with the command line
    }

    // The input, read whole and checked before anything else.
    std::optional<HexData> data;
    std::vector<std::string> fileNotes; // said once the view is up
    std::optional<std::string> unfit;   // the file fits no device at all
    Production production(o, o.port, adapter->name);
    if (o.command == "program" || o.command == "verify") {
        std::string text;
        auto read = ReadHexInput(o, report, text);
        if (!read) {
            return;
        }
        HexReading& reading = *read;
        if (reading.data->bytes.empty()) {
            EndWith(report, Outcome::BadFile,
                    Shown(o.file) + ": the file holds no data: nothing to " + o.command +
                        (o.command == "program" ? " (korvex-cli erase erases a chip)" : ""));
            return;
        }
        data = std::move(reading.data);
        production.Input(Shown(o.file), text);
        for (const std::string& note : reading.notes) {
            fileNotes.push_back(Shown(o.file) + ": " + note);
        }
        if (!FitsBeforeTouching(*data, o.device, o.file, report, unfit)) {
            return;
        }
    }
    // The files written, made ready before the chip is touched.
    std::optional<platform::AtomicFile> output;
    if (o.command == "read") {
        std::string error;
        output = platform::AtomicFile::Begin(o.file, error);
        if (!output) {
            EndWith(report, Outcome::FileError, "cannot write " + o.file + ": " + error);
            return;
        }
    }
    TraceFile trace;
    if (!o.trace.empty()) {
        std::string error;
        if (!trace.Open(o.trace, error)) {
            EndWith(report, Outcome::FileError, "cannot write the trace " + o.trace + ": " + error);
            return;
        }
    }

    CatchInterrupts();
    const bool progress = o.progress && !o.quiet && !o.json && ::isatty(STDERR_FILENO) == 1;
    ConsoleView view(progress, o.quiet, o.json, o.prefix);
    for (const std::string& note : fileNotes) {
        view.Note(note);
    }
    if (!production.Open(report, view, [] { return InterruptSignal() != 0; })) {
        return;
    }
    Connection connection(port, faults, o.device, *adapter, *board);
    connection.AllowEntries(o.entry != "lv", o.entry != "hv");
    {
        std::string error;
        const auto waiting = [&view, &port] {
            view.Tell("waiting for " + port.stateFile + ": another command is using it");
        };
        if (!connection.Load(error, waiting, [] { return InterruptSignal() != 0; })) {
            if (const int signal = InterruptSignal(); signal != 0) {
                EndWith(report, Outcome::Interrupted,
                        "interrupted while waiting for " + port.stateFile +
                            ", which another command is using: nothing was done");
                report.SetSignal(signal);
                return;
            }
            EndWith(report, Outcome::FileError, error);
            return;
        }
        if (const Device* made = connection.NewChip()) {
            view.Note("the simulated chip's file " + port.stateFile +
                      " does not exist: it is made, holding a new blank " + made->name);
        }
        if (connection.ReadOnly() && (o.command == "program" || o.command == "erase")) {
            EndWith(report, Outcome::FileError,
                    "the simulated chip's file " + port.stateFile + " cannot be written, and " +
                        o.command + " changes the chip");
            return;
        }
    }
    bool wroteFile = false;
    {
        if (!o.trace.empty()) {
            connection.Trace([&trace](std::string_view line) { trace.Line(line); });
        }
        const CommandWaits command(connection.Waits());
        if (const auto refusal = connection.Acquire()) {
            if (o.command == "doctor") {
                report.Out(jobs::Check{jobs::Check::Verdict::Fail, "port", *refusal}.Line());
            }
            EndWith(report, Outcome::PortRefused, *refusal);
        } else {
            if (o.command == "doctor") {
                std::string found;
                for (const std::string& line : connection.LinesFound()) {
                    found += (found.empty() ? ": " : "; ") + line;
                }
                report.Out(jobs::Check{jobs::Check::Verdict::Ok, "port",
                                       connection.Place() + " can be used" + found}
                               .Line());
            }
            if (const auto note = connection.PortNote()) {
                view.Note(*note);
            }
            Link& link = connection.LinkAt(o.delay);
            const jobs::CalibrationLog log({}, connection.Simulated());
            ChipCommand work(o, report, link, view, NamedDevice(o, connection, view), log,
                             production);
            work.Run(data, output);
            view.Finish();
            wroteFile = work.WroteFile();
            if (const int signal = InterruptSignal(); signal != 0) {
                if (!link.Fault() && o.command != "lines") { // the line test left them all off
                    link.Release();                          // the lines as the window leaves them
                }
                if (report.Outcome() == Outcome::Interrupted) {
                    report.SetSignal(signal);
                }
            }
        }
        // A file that fits no device is refused, named for the chip where it
        // could be identified (then the refusal is the job's own).
        if (unfit && report.Outcome() != Outcome::BadFile &&
            report.Outcome() != Outcome::Interrupted) {
            const std::string unnamed = report.Message();
            EndWith(report, Outcome::BadFile, *unfit);
            report.Also("the chip could not be identified: " + unnamed);
        }
    }
    if (o.command == "read" && !wroteFile) {
        LeftAsItWas(report, o.file);
    }
    production.Log(report, view);
    if (!view.Notes().empty()) {
        report.Detail("notes", view.Notes());
    }
    std::string error;
    if (!connection.Save(error)) {
        FailedAtTheEnd(report, error);
    }
    if (!o.trace.empty()) {
        if (const std::string failed = trace.Close(); !failed.empty()) {
            FailedAtTheEnd(report, "cannot write the trace " + o.trace + ": " + failed +
                                       " (the file is as it was before this command)");
        }
    }
}

} // namespace korvex::cli
