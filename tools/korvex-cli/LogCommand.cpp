// SPDX-License-Identifier: GPL-3.0-or-later
#include "LogCommand.h"

#include "Interrupts.h"
#include "ProductionDb.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <sys/stat.h>

namespace korvex::cli {

namespace {

nlohmann::json JsonOf(const platform::LogRow& row) {
    nlohmann::json entry = {{"time", row.time},
                            {"command", row.command},
                            {"port", Utf8Text(row.port)},
                            {"adapter", Utf8Text(row.adapter)},
                            {"device", row.device},
                            {"device_id", row.deviceId},
                            {"file", Utf8Text(row.file)},
                            {"sha256", row.sha256},
                            {"checksum", row.checksum},
                            {"outcome", row.outcome},
                            {"message", Utf8Text(row.message)}};
    entry["revision"] = row.revision ? nlohmann::json(*row.revision) : nlohmann::json();
    entry["serial"] = row.serial ? nlohmann::json(*row.serial) : nlohmann::json();
    entry["series"] = row.serial ? nlohmann::json(row.series) : nlohmann::json();
    return entry;
}

std::string Padded(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.append(width - text.size(), ' ');
    }
    return text + " ";
}

} // namespace

std::optional<std::string> SinceTime(const std::string& text) {
    if (text.empty()) {
        return std::string();
    }
    const char unit = text.back();
    const std::string digits = text.substr(0, text.size() - 1);
    if ((unit == 'm' || unit == 'h' || unit == 'd') && !digits.empty() && digits.size() <= 6 &&
        digits.find_first_not_of("0123456789") == std::string::npos) {
        const long seconds = std::stol(digits) * (unit == 'm' ? 60 : unit == 'h' ? 3600 : 86400);
        const std::time_t then = std::time(nullptr) - seconds;
        std::tm utc{};
        ::gmtime_r(&then, &utc);
        char time[32];
        std::strftime(time, sizeof time, "%Y-%m-%dT%H:%M:%S", &utc);
        return std::string(time);
    }
    // A prefix of 2026-12-17T16:55:09.123Z.
    static const char kShape[] = "0000-00-00T00:00:00.000Z";
    if (text.size() < 4 || text.size() >= sizeof kShape) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool digit = text[i] >= '0' && text[i] <= '9';
        if (kShape[i] == '0' ? !digit
                             : text[i] != kShape[i] && !(kShape[i] == 'T' && text[i] == ' ')) {
            return std::nullopt;
        }
    }
    std::string time = text;
    if (time.size() > 10) {
        time[10] = 'T';
    }
    return time;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (char c : text) {
        quoted += c;
        if (c == '"') {
            quoted += '"';
        }
    }
    return quoted + "\"";
}

void PrintLog(const CliOptions& o, Report& report) {
    const std::string since = SinceTime(o.since).value_or(""); // checked with the command line
    const std::string path = o.db.empty() ? platform::DefaultProductionDb() : o.db;
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) {
        report.Detail("entries", nlohmann::json::array());
        report.End(jobs::Outcome::Success,
                   path.empty() ? "no database: neither XDG_STATE_HOME nor HOME is set (--db FILE)"
                                : "the log is empty: " + path + " does not exist yet");
        return;
    }
    CatchInterrupts();
    std::string error;
    const auto db = platform::ProductionDb::Open(
        path, error,
        [&o, &path] {
            if (!o.quiet && !o.json) {
                std::fprintf(stderr,
                             "korvex-cli: waiting for the database %s: another program "
                             "holds it locked (Ctrl+C ends the wait)\n",
                             path.c_str());
            }
        },
        [] { return InterruptSignal() != 0; });
    std::optional<std::vector<platform::LogRow>> rows;
    if (db) {
        rows = db->Rows(
            since, o.serial.empty() ? std::nullopt : std::optional<int64_t>(std::stoll(o.serial)),
            error);
    }
    if (!rows) {
        if (const int signal = InterruptSignal(); signal != 0) {
            report.End(jobs::Outcome::Interrupted, "interrupted while waiting for the database " +
                                                       path +
                                                       ", which another program holds locked");
            report.SetSignal(signal);
            return;
        }
        report.End(jobs::Outcome::FileError, error);
        return;
    }
    nlohmann::json entries = nlohmann::json::array();
    if (o.csv) {
        report.Out("time,command,port,adapter,device,device_id,revision,file,sha256,checksum,"
                   "series,serial,outcome,message");
    } else if (!o.json && !rows->empty()) {
        report.Out(Padded("TIME (UTC)", 24) + Padded("COMMAND", 8) + Padded("PORT", 14) +
                   Padded("DEVICE", 11) + Padded("SERIAL", 10) + Padded("CHECKSUM", 9) +
                   Padded("OUTCOME", 13) + "FILE");
    }
    for (const platform::LogRow& row : *rows) {
        const std::string serial = row.serial ? std::to_string(*row.serial) : "";
        if (o.json) {
            entries.push_back(JsonOf(row));
        } else if (o.csv) {
            std::string line;
            for (const std::string& field :
                 {row.time, row.command, row.port, row.adapter, row.device, row.deviceId,
                  row.revision ? std::to_string(*row.revision) : std::string(), row.file,
                  row.sha256, row.checksum, row.serial ? row.series : std::string(), serial,
                  row.outcome, row.message}) {
                if (!line.empty()) {
                    line += ',';
                }
                line += CsvField(field);
            }
            report.Out(line);
        } else {
            report.Out(Padded(row.time, 24) + Padded(row.command, 8) + Padded(row.port, 14) +
                       Padded(row.device.empty() ? "-" : row.device, 11) +
                       Padded(serial.empty() ? "-" : serial, 10) +
                       Padded(row.checksum.empty() ? "-" : row.checksum, 9) +
                       Padded(row.outcome, 13) + (row.file.empty() ? "-" : row.file));
        }
    }
    report.Detail("entries", entries);
    report.End(jobs::Outcome::Success, std::to_string(rows->size()) +
                                           (rows->size() == 1 ? " entry" : " entries") + " in " +
                                           path);
}

} // namespace korvex::cli
