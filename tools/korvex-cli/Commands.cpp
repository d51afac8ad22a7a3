// SPDX-License-Identifier: GPL-3.0-or-later
#include "Commands.h"

#include "ConfigWord.h"
#include "DeviceTable.h"
#include "Doctor.h"
#include "ExitStatus.h"
#include "FileCells.h"
#include "HexFile.h"
#include "HexWriter.h"
#include "MemoryMap.h"
#include "OpenCommand.h"
#include "Pic16F87xaRun.h"
#include "PortCommands.h"
#include "PortLines.h"
#include "ProgramCommand.h"
#include "ProgressBar.h"
#include "ReadOperations.h"
#include "SilentView.h"
#include "Wiring.h"

#include <cstdio>
#include <fstream>

namespace korvex::cli {

namespace {

constexpr std::size_t kMostDifferencesShown = 20;

std::string Hex3(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%03X", value);
    return text;
}

std::string Hex4(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

// Our texts break lines with LF CR; a terminal wants LF alone.
std::string Plain(const std::string& text) {
    std::string plain;
    for (char c : text) {
        if (c != '\r') {
            plain += c;
        }
    }
    return plain;
}

void Fail(Result& r, int exit, const std::string& outcome, const std::string& message) {
    r.exit = exit;
    r.outcome = outcome;
    r.message = message;
    r.err.push_back(Plain(message));
}

// The window's view for a command that prints instead: the Options dialog at
// the target's port and the Delay, the open dialog at the file, the gauge as a
// progress line.
class ConsoleView : public SilentView {
public:
    ConsoleView(const ProgrammerState& state, std::optional<std::string> file, PortChoice port,
                int32_t delay, ProgressBar& bar)
        : SilentView(std::move(file), port, delay), state_(state), bar_(bar) {}
    void SetGauge(int32_t) override { bar_.Update(state_.WordsDone, state_.TotalWords); }

private:
    const ProgrammerState& state_;
    ProgressBar& bar_;
};

const char* OutcomeName(RunOutcome outcome) {
    switch (outcome) {
    case RunOutcome::Completed:
        return "success";
    case RunOutcome::VerifyFailed:
        return "verify-error";
    case RunOutcome::NotIntelHex:
        return "not-intel-hex";
    case RunOutcome::ChecksumFailed:
        return "checksum-error";
    case RunOutcome::TextExhausted:
        return "no-end-record";
    case RunOutcome::PortRefused:
        return "port-refused";
    case RunOutcome::PortLost:
        return "port-lost";
    }
    return "";
}

// Shows the refusal and returns false when the port cannot be had.
bool PortReady(const ProgrammerState& state, Result& r) {
    if (const auto refusal = AcquirePort(state.PortBase)) {
        Fail(r, kExitPort, "port-refused", *refusal);
        return false;
    }
    return true;
}

bool PortWasLost(Result& r) {
    if (const auto fault = PortFault()) {
        Fail(r, kExitPort, "port-lost", *fault);
        return true;
    }
    return false;
}

// The file's text, or nothing with the loader's message in `r`.
std::optional<std::string> ReadFile(const std::string& path, Result& r) {
    std::FILE* handle = nullptr;
    HexFileText file = ReadHexFile(path, kHexTextSize, handle);
    if (file.outcome == HexFileText::Outcome::Failed) {
        Fail(r, kExitUsage, "file-error", path + ": " + file.errorText);
        return std::nullopt;
    }
    if (file.outcome == HexFileText::Outcome::TooLarge) {
        Fail(r, kExitUsage, "file-error", path + ": " + kFileTooLargeMessage);
        return std::nullopt;
    }
    return std::move(file.text);
}

// The first of the file's words that lies beyond the device's memories, as a
// refusal; nothing when the file fits.
std::optional<std::string> BeyondTheDevice(const FileCells& cells, const Device& device) {
    for (const auto& [address, word] : cells.words) {
        if (address < kConfigFirstWord && address >= device.programWords) {
            return "the file does not fit the " + std::string(device.name) + ": its word at " +
                   Hex4(address) + "H lies beyond the program memory (0000H-" +
                   Hex4(device.programWords - 1U) + "H)";
        }
        if (address >= kEepromFirstWord && address - kEepromFirstWord >= device.eepromBytes) {
            return "the file does not fit the " + std::string(device.name) + ": its byte at " +
                   Hex4(address) + "H lies beyond the data EEPROM (2100H-" +
                   Hex4(kEepromFirstWord + device.eepromBytes - 1U) + "H)";
        }
    }
    return std::nullopt;
}

Result Program(const CliOptions& o, Target& target, ProgrammerState& state, bool progress,
               const Device& device) {
    Result r;
    ProgressBar bar(stderr, progress, "Programming", "words");
    ConsoleView view(state, o.file, target.Choice(), o.delay, bar);
    if (!OpenHexFile(state, view)) {
        const std::string why = !view.errors.empty()     ? view.errors.front()
                                : !view.messages.empty() ? view.messages.front()
                                                         : "cannot be read";
        Fail(r, kExitUsage, "file-error", o.file + ": " + why);
        return r;
    }
    const std::string_view text(state.HexText.data(),
                                static_cast<std::size_t>(state.HexLength + 1));
    if (const auto refusal = BeyondTheDevice(CellsOfText(text), device)) {
        Fail(r, kExitUsage, "does-not-fit", *refusal);
        return r;
    }
    const std::unique_ptr<ProgrammingRun> run = RunFor(device, state, view);
    run->SpeedButton1Click();
    bar.Update(state.WordsDone, state.TotalWords); // the last word's gauge step came before it
    bar.Finish();
    const RunOutcome outcome = run->Outcome();
    r.words = state.WordsDone;
    r.outcome = OutcomeName(outcome);
    r.exit = ExitStatusOf(outcome);
    r.message = view.messages.empty() ? std::string() : view.messages.back();
    if (outcome == RunOutcome::VerifyFailed) {
        r.failingAddress = run->FailedAddress();
    }
    if (outcome == RunOutcome::Completed) {
        r.out.push_back(r.message);
    } else if (outcome == RunOutcome::TextExhausted) {
        r.message = "the file ended without an end-of-file record: the chip was left in "
                    "programming mode";
        r.err.push_back(r.message);
    } else if (!r.message.empty()) {
        r.err.push_back(Plain(r.message));
    }
    return r;
}

// The cells of a file a verify reads back: program memory, the ID locations,
// the configuration word and the data EEPROM (2004H-2006H hold nothing to verify:
// the device ID is the chip's own).
bool Verifiable(uint16_t address) {
    return address < kConfigFirstWord ||
           (address >= kConfigFirstWord && address < kConfigFirstWord + 4) ||
           address == kConfigLastWord ||
           (address >= kEepromFirstWord && address <= kEepromLastWord);
}

Result Verify(const CliOptions& o, ProgrammerState& state, bool progress, const Device& device) {
    Result r;
    const auto text = ReadFile(o.file, r);
    if (!text) {
        return r;
    }
    const FileCells file = CellsOfText(*text);
    if (file.ending == RunOutcome::NotIntelHex) {
        Fail(r, kExitChipFailed, "not-intel-hex", kNotIntelHexMessage);
        return r;
    }
    if (file.ending == RunOutcome::ChecksumFailed) {
        Fail(r, kExitChipFailed, "checksum-error", kChecksumMessage);
        return r;
    }
    if (const auto refusal = BeyondTheDevice(file, device)) {
        Fail(r, kExitUsage, "does-not-fit", *refusal);
        return r;
    }
    std::vector<CellRead> cells;
    for (const auto& [address, value] : file.words) {
        if (Verifiable(address)) {
            cells.push_back({address});
        }
    }
    const CommandScope command;
    if (!PortReady(state, r)) {
        return r;
    }
    ProgressBar bar(stderr, progress, "Verifying", "words");
    const std::vector<CellRead> chip =
        ReadCells(state, cells, [&bar](int32_t done, int32_t total) { bar.Update(done, total); });
    bar.Finish();
    if (PortWasLost(r)) {
        return r;
    }
    std::size_t differences = 0;
    for (const CellRead& cell : chip) {
        const bool eeprom = cell.address >= kEepromFirstWord;
        const uint16_t mask = eeprom ? 0x00FF : 0x3FFF;
        const uint16_t want = file.words.at(cell.address) & mask;
        const uint16_t got = cell.value & mask;
        if (want == got) {
            continue;
        }
        if (differences == 0) {
            r.failingAddress = cell.address;
        }
        if (++differences <= kMostDifferencesShown) {
            r.out.push_back(Hex4(cell.address) + "H  file " + Hex4(want) + "  chip " + Hex4(got));
        }
    }
    r.words = static_cast<int32_t>(chip.size());
    if (differences == 0) {
        r.message = "verified " + std::to_string(chip.size()) + " words";
        r.out.push_back(r.message);
        return r;
    }
    r.exit = kExitChipFailed;
    r.outcome = "differences";
    r.message = std::to_string(differences) + (differences == 1 ? " difference" : " differences");
    r.err.push_back(r.message);
    r.details["differences"] = differences;
    return r;
}

Result Read(const CliOptions& o, ProgrammerState& state, bool progress, const Device& device) {
    Result r;
    const CommandScope command;
    if (!PortReady(state, r)) {
        return r;
    }
    ProgressBar bar(stderr, progress, "Reading", "cells");
    const ChipImage image =
        ReadChip(state, device.programWords, device.eepromBytes,
                 [&bar](int32_t done, int32_t total) { bar.Update(done, total); });
    bar.Finish();
    if (PortWasLost(r)) {
        return r;
    }
    std::ofstream out(o.file, std::ios::binary | std::ios::trunc);
    out << WriteInhx32(image);
    if (!out.flush()) {
        Fail(r, kExitUsage, "file-error", "cannot write " + o.file);
        return r;
    }
    r.words = static_cast<int32_t>(image.program.size() + 5 + image.eeprom.size());
    r.message = "read " + std::to_string(image.program.size()) +
                " program words, the ID locations, the configuration word and " +
                std::to_string(image.eeprom.size()) + " EEPROM bytes into " + o.file;
    r.out.push_back(r.message);
    return r;
}

Result EraseOrReset(const CliOptions& o, Target& target, ProgrammerState& state,
                    const Device& device) {
    Result r;
    ProgressBar none(stderr, false, "", "");
    ConsoleView view(state, std::nullopt, target.Choice(), o.delay, none);
    const bool erase = o.command == "erase";
    if (!(erase ? EraseCommand(state, view, device.algorithm) : ResetCommand(state, view))) {
        const bool refused =
            !view.messages.empty() && view.messages.front().rfind("Cannot", 0) == 0;
        Fail(r, kExitPort, refused ? "port-refused" : "port-lost",
             view.messages.empty() ? "the port cannot be used" : view.messages.front());
        return r;
    }
    r.message = erase ? "the chip was erased" : "the target was reset and runs";
    r.out.push_back(r.message);
    return r;
}

Result Id(ProgrammerState& state) {
    Result r;
    const CommandScope command;
    if (!PortReady(state, r)) {
        return r;
    }
    const Identity identity = ReadIdentity(state);
    if (PortWasLost(r)) {
        return r;
    }
    r.details["device_id"] = Hex4(identity.deviceId) + "H";
    r.details["configuration_word"] = Hex4(identity.configuration) + "H";
    if (NoChipAnswers(identity.deviceId)) {
        Fail(r, kExitChipFailed, "no-chip",
             "no chip answers (device ID " + Hex4(identity.deviceId) + "H)");
        return r;
    }
    const Device* device = IdentifyDevice(identity.deviceId);
    if (device == nullptr) {
        Fail(r, kExitChipFailed, "unknown-device",
             "unknown device (device ID " + Hex4(identity.deviceId) + "H)");
        return r;
    }
    r.details["device"] = device->name;
    r.details["revision"] = device->Revision(identity.deviceId);
    r.message = std::string(device->name) + " revision " +
                std::to_string(device->Revision(identity.deviceId)) + " (device ID " +
                Hex4(identity.deviceId) + "H)";
    r.out.push_back(r.message);
    r.out.push_back("Configuration word " + Hex4(identity.configuration) + "H");
    nlohmann::json fields = nlohmann::json::object();
    for (const auto& [field, setting] : DescribeConfigWord(identity.configuration, *device)) {
        r.out.push_back("  " + field + ": " + setting);
        fields[field] = setting;
    }
    r.details["configuration"] = fields;
    return r;
}

Result Doctor(ProgrammerState& state) {
    Result r;
    const CommandScope command;
    if (const auto refusal = AcquirePort(state.PortBase)) {
        r.out.push_back(Check{Check::Verdict::Fail, "port", Plain(*refusal)}.Line());
        r.exit = kExitPort;
        r.outcome = "port-refused";
        r.message = *refusal;
        return r;
    }
    r.out.push_back(
        Check{Check::Verdict::Ok, "port", "the port at " + Hex3(state.PortBase) + "H can be used"}
            .Line());
    const Diagnosis diagnosis = Diagnose(state);
    if (PortWasLost(r)) {
        return r;
    }
    nlohmann::json checks = nlohmann::json::array();
    for (const Check& check : diagnosis.checks) {
        r.out.push_back(check.Line());
        checks.push_back({{"check", check.name},
                          {"verdict", check.verdict == Check::Verdict::Ok     ? "ok"
                                      : check.verdict == Check::Verdict::Fail ? "fail"
                                                                              : "note"},
                          {"text", check.text}});
        if (check.verdict == Check::Verdict::Fail && r.message.empty()) {
            r.message = check.name + ": " + check.text;
        }
    }
    r.details["checks"] = checks;
    if (diagnosis.timing.smallest) {
        r.details["smallest_reliable_delay"] = *diagnosis.timing.smallest;
        r.details["recommended_delay"] = diagnosis.timing.Recommended();
    }
    r.exit = diagnosis.exit;
    r.outcome = r.exit == kExitSuccess ? "success" : "diagnosed";
    if (r.message.empty()) {
        r.message = "the chip answers reliably at Delay " + std::to_string(state.Delay);
    }
    return r;
}

// --device auto: the device the chip's ID names. Null (with the doctor's
// verdict in `r`) when no chip answers or its ID names no device of the table.
const Device* DetectDevice(ProgrammerState& state, Result& r) {
    {
        const CommandScope command;
        if (!PortReady(state, r)) {
            return nullptr;
        }
        const Identity identity = ReadIdentity(state);
        if (PortWasLost(r)) {
            return nullptr;
        }
        if (const Device* device = IdentifyDevice(identity.deviceId)) {
            r.details["device"] = device->name;
            return device;
        }
    }
    r = Doctor(state);
    r.err = r.out;
    r.out.clear();
    r.exit = r.exit == kExitPort ? kExitPort : kExitChipFailed;
    return nullptr;
}

// --delay auto: the doctor's timing check, then the Delay it recommends in the
// state. Nothing (with the doctor's verdict in `r`) when no Delay reads the chip.
std::optional<Timing> PickDelay(ProgrammerState& state, Result& r) {
    {
        const CommandScope command;
        if (!PortReady(state, r)) {
            return std::nullopt;
        }
        const Timing timing = FindReliableDelay(state);
        if (PortWasLost(r)) {
            return std::nullopt;
        }
        if (timing.smallest) {
            state.Delay = timing.Recommended();
            r.out.push_back("Delay " + std::to_string(state.Delay) + " (smallest reliable " +
                            std::to_string(*timing.smallest) + ")");
            return timing;
        }
    }
    r = Doctor(state);
    r.err = r.out;
    r.out.clear();
    r.exit = r.exit == kExitPort ? kExitPort : kExitChipFailed;
    return std::nullopt;
}

} // namespace

std::unique_ptr<ProgrammerState> StateFor(const Target& target, int32_t delay) {
    auto state = std::make_unique<ProgrammerState>();
    state->PortNumber = target.Choice() == PortChoice::Lpt2 ? 2 : 1;
    state->PortBase = target.Base();
    state->Delay = delay;
    return state;
}

Result RunCommand(const CliOptions& options, Target& target, bool progress) {
    auto state = StateFor(target, options.delay);
    Result r;
    std::optional<Timing> picked;
    const bool pick = options.autoDelay && options.command != "erase" && options.command != "reset";
    if (options.command == "doctor") {
        r = Doctor(*state);
    } else if (pick && !(picked = PickDelay(*state, r))) {
        // r holds the doctor's verdict
    } else {
        // The device, for the commands whose work depends on it.
        const bool needsDevice = options.command != "id" && options.command != "reset";
        const Device* device = options.device;
        if (needsDevice && device == nullptr) {
            device = DetectDevice(*state, r);
        }
        if (!needsDevice || device != nullptr) {
            CliOptions at = options;
            at.delay = state->Delay;
            const std::vector<std::string> before = r.out;
            const nlohmann::json found = r.details;
            const Device& chip = device != nullptr ? *device : kPic16F877;
            if (options.command == "program") {
                r = Program(at, target, *state, progress, chip);
            } else if (options.command == "verify") {
                r = Verify(at, *state, progress, chip);
            } else if (options.command == "read") {
                r = Read(at, *state, progress, chip);
            } else if (options.command == "id") {
                r = Id(*state);
            } else {
                r = EraseOrReset(at, target, *state, chip);
            }
            r.out.insert(r.out.begin(), before.begin(), before.end());
            r.details.update(found);
            if (device != nullptr) {
                r.details["device"] = device->name;
            }
            if (picked) {
                r.details["smallest_reliable_delay"] = *picked->smallest;
            }
        }
    }
    r.delay = state->Delay;
    return r;
}

} // namespace korvex::cli
