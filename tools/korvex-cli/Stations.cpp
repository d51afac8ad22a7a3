// SPDX-License-Identifier: GPL-3.0-or-later
#include "Stations.h"

#include "AdapterChoice.h"
#include "ChipReads.h"
#include "Connection.h"
#include "ConsoleView.h"
#include "Interrupts.h"
#include "Session.h"

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

namespace korvex::cli {

namespace {

constexpr uint32_t kPollMs = 250;
constexpr int kPresentPolls = 2; // a chip seen this many polls running is seated

// One chip's row of the table.
struct ChipRow {
    std::string port;
    int chip = 0;
    std::string device;
    std::string serial;
    jobs::Outcome outcome = jobs::Outcome::Success;
    int exitStatus = kExitSuccess;
    std::string message;
    std::vector<std::string> also;
    double seconds = 0;
};

std::string Cell(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text + "  ";
}

// Between two chips at a real port: the chip done taken out (no chip answers),
// then the next one seated (one answers, twice in a row). False when Ctrl+C
// ended the wait or the port cannot be had.
bool WaitForNextChip(const CliOptions& o, const std::string& prefix) {
    const PortArgument port = ParsePort(o.port);
    const tools::AdapterChoice choice = tools::ChooseAdapter(o.adapter, port.Pins());
    if (!choice.adapter) {
        return false;
    }
    Connection connection(port, {}, o.device, *choice.adapter, *choice.adapter);
    std::string error;
    if (!connection.Load(error) || connection.Acquire()) {
        return false;
    }
    Link& link = connection.LinkAt(o.delay);
    const Device& like = o.device != nullptr ? *o.device : WindowDevice();
    if (!o.quiet && !o.json) {
        Say(prefix + "done: take the chip out and put in the next one (Ctrl+C ends)");
    }
    bool removed = false;
    int present = 0;
    while (InterruptSignal() == 0 && !link.Fault()) {
        const bool answers = !NoChipAnswers(jobs::ReadIdentity(link, like).deviceId);
        link.Release();
        removed = removed || !answers;
        present = removed && answers ? present + 1 : 0;
        if (present >= kPresentPolls) {
            return true;
        }
        connection.Waits().SleepMilliseconds(kPollMs);
    }
    return false;
}

void RunStation(const CliOptions& all, const CliOptions::Station& station, bool several,
                std::vector<ChipRow>& rows, std::mutex& rowsMutex) {
    CliOptions o = all;
    o.port = station.port;
    o.adapter = station.adapter;
    o.stations = {station};
    o.progress = !several;
    o.prefix = several ? station.port + ": " : "";
    const bool simulated = o.port.rfind("sim", 0) == 0;
    for (int chip = 1; all.repeat < 0 || chip <= std::max(all.repeat, 1); ++chip) {
        if (chip > 1 && (InterruptSignal() != 0 || (!simulated && !WaitForNextChip(o, o.prefix)))) {
            break;
        }
        if (InterruptSignal() != 0) {
            break;
        }
        const auto start = std::chrono::steady_clock::now();
        Report report(o.json, o.quiet);
        report.SetCommand(o.command, o.port);
        RunSession(o, report);
        ChipRow row;
        row.port = station.port;
        row.chip = chip;
        const nlohmann::json& details = report.Details();
        row.device = details.contains("device") ? details["device"].get<std::string>() : "";
        row.serial =
            details.contains("serial") ? std::to_string(details["serial"].get<int64_t>()) : "";
        row.outcome = report.Outcome();
        row.exitStatus = report.ExitStatus();
        row.message = report.Message();
        row.also = report.AlsoMessages();
        row.seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Each chip's end said as it comes, for the person at the station.
        if (!o.json && (!o.quiet || row.exitStatus != 0)) {
            Say(o.prefix + (all.repeat != 0 ? "chip " + std::to_string(chip) + ": " : "") +
                row.message);
            for (const std::string& more : row.also) {
                Say(o.prefix + more);
            }
        }
        const std::lock_guard<std::mutex> lock(rowsMutex);
        rows.push_back(std::move(row));
        if (report.Outcome() == jobs::Outcome::UsageError ||
            report.Outcome() == jobs::Outcome::PortRefused) {
            break; // the next chip would fare the same
        }
    }
}

} // namespace

bool RunsStations(const CliOptions& options) {
    return options.stations.size() > 1 || options.repeat != 0;
}

void RunStations(const CliOptions& o, Report& report) {
    CatchInterrupts();
    std::vector<ChipRow> rows;
    std::mutex rowsMutex;
    const bool several = o.stations.size() > 1;
    std::vector<std::thread> threads;
    for (const CliOptions::Station& station : o.stations) {
        threads.emplace_back(RunStation, std::cref(o), std::cref(station), several, std::ref(rows),
                             std::ref(rowsMutex));
    }
    for (std::thread& t : threads) {
        t.join();
    }
    std::stable_sort(rows.begin(), rows.end(), [&o](const ChipRow& a, const ChipRow& b) {
        const auto index = [&o](const std::string& port) {
            for (std::size_t i = 0; i < o.stations.size(); ++i) {
                if (o.stations[i].port == port) {
                    return i;
                }
            }
            return o.stations.size();
        };
        return index(a.port) != index(b.port) ? index(a.port) < index(b.port) : a.chip < b.chip;
    });
    const ChipRow* worst = nullptr;
    int succeeded = 0;
    nlohmann::json listed = nlohmann::json::array();
    report.Out(Cell("PORT", 16) + (o.repeat != 0 ? Cell("CHIP", 4) : "") + Cell("DEVICE", 10) +
               Cell("SERIAL", 10) + Cell("OUTCOME", 14) + "TIME");
    for (const ChipRow& row : rows) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.2f s", row.seconds);
        report.Out(Cell(row.port, 16) + (o.repeat != 0 ? Cell(std::to_string(row.chip), 4) : "") +
                   Cell(row.device.empty() ? "-" : row.device, 10) +
                   Cell(row.serial.empty() ? "-" : row.serial, 10) +
                   Cell(jobs::OutcomeName(row.outcome), 14) + seconds);
        nlohmann::json entry = {
            {"port", Utf8Text(row.port)},    {"chip", row.chip},
            {"device", row.device},          {"outcome", jobs::OutcomeName(row.outcome)},
            {"exit_status", row.exitStatus}, {"message", Utf8Text(row.message)},
            {"seconds", row.seconds}};
        entry["serial"] =
            row.serial.empty() ? nlohmann::json() : nlohmann::json(std::stoll(row.serial));
        listed.push_back(entry);
        succeeded += row.exitStatus == 0 ? 1 : 0;
        if (worst == nullptr || row.exitStatus > worst->exitStatus) {
            worst = &row;
        }
    }
    report.Detail("stations", listed);
    const std::string count = std::to_string(succeeded) + " of " + std::to_string(rows.size()) +
                              (rows.size() == 1 ? " chip" : " chips") + " at " +
                              std::to_string(o.stations.size()) +
                              (o.stations.size() == 1 ? " port" : " ports");
    const int signal = InterruptSignal();
    // A lot of N chips a port cut short by Ctrl+C between two chips is not done.
    const bool cutShort = signal != 0 && o.repeat > 0 &&
                          rows.size() < o.stations.size() * static_cast<std::size_t>(o.repeat);
    if (worst == nullptr) {
        report.End(jobs::Outcome::Interrupted, "interrupted before any chip: " + count);
        report.SetSignal(signal);
    } else if (worst->exitStatus == kExitSuccess && cutShort) {
        report.End(jobs::Outcome::Interrupted,
                   count + " succeeded; interrupted between chips, before the " +
                       std::to_string(o.repeat) + " each port was to program");
        report.SetSignal(signal);
    } else if (worst->exitStatus == kExitSuccess) {
        report.End(jobs::Outcome::Success,
                   count + ": every one succeeded" +
                       (signal != 0 ? "; stopped between chips by the interrupt" : ""));
    } else {
        report.End(worst->outcome,
                   count + " succeeded; the worst: " + worst->port + ": " + worst->message);
        if (worst->exitStatus >= kExitSignal) {
            report.SetSignal(worst->exitStatus - kExitSignal);
        }
    }
}

} // namespace korvex::cli
