// SPDX-License-Identifier: GPL-3.0-or-later
// The production database every korvex-cli on the machine shares (SQLite, in
// WAL mode): serial numbers and the log of every program, verify, erase and
// read. A claim's commit is synced to the disk before it returns.
//
// A serial number is claimed in a transaction of its own before the chip is
// touched, and marked used or failed once the chip is verified. A number is
// never issued twice: the next is always past the largest the series ever
// had, whatever became of it, so that a crash, a kill or a power cut between
// the claim and the chip can lose a number but never give it to two chips.
// A claim carries its process (host, pid, the process's start time and the
// boot's ID); a claim still open whose process is gone is marked abandoned by
// the next claim, and stays out of use.
//
// While another program holds the database locked, each operation waits: the
// first wait calls `waiting`, and `stop` is asked every few milliseconds
// whether to give up (Ctrl+C).
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace korvex::platform {

struct LogRow {
    int64_t id = 0;   // filled in by Rows
    std::string time; // UTC, "2026-12-17T16:55:09.123Z"; Log fills it in when empty
    std::string command;
    std::string port;
    std::string adapter;
    std::string device;
    std::string deviceId; // "09A3H"
    std::optional<int32_t> revision;
    std::string file;
    std::string sha256;
    std::string checksum; // "1BFFH"
    std::string series;
    std::optional<int64_t> serial;
    std::string outcome;
    std::string message;
};

// A claim the next one found open and its process gone.
struct Abandoned {
    std::string series;
    int64_t number;
    int64_t pid;
};

struct Claimed {
    int64_t number = 0;
    std::vector<Abandoned> abandoned;
    // Other commands had issued numbers from the start on: this one goes on after them.
    bool afterOthers = false;
};

class ProductionDb {
public:
    using Waiting = std::function<void()>;
    using Stop = std::function<bool()>;

    // Opens the database (made with its tables where it does not exist). Null
    // with `error` when it cannot be had.
    static std::unique_ptr<ProductionDb> Open(const std::string& path, std::string& error,
                                              Waiting waiting = {}, Stop stop = {});
    ~ProductionDb();
    ProductionDb(const ProductionDb&) = delete;
    ProductionDb& operator=(const ProductionDb&) = delete;

    const std::string& Path() const { return path_; }

    // The next number of `series`: `start` for a new series, else the largest
    // it ever had plus `step`, never more than `largest`. Open claims of
    // processes that are gone are marked abandoned first.
    std::optional<Claimed> Claim(const std::string& series, int64_t start, int64_t step,
                                 int64_t largest, const std::string& port, std::string& error);
    // The claim's end: used (the chip holds it, verified) or failed.
    bool Finish(const std::string& series, int64_t number, bool used, std::string& error);

    bool Log(LogRow row, std::string& error);
    // The log from `since` on (a UTC time's prefix, or empty), of one serial
    // number where given, oldest first.
    std::optional<std::vector<LogRow>> Rows(const std::string& since, std::optional<int64_t> serial,
                                            std::string& error);
    // A serial number's claim: its state ("claimed", "used", "failed",
    // "abandoned"), or empty where it was never issued.
    std::string StateOf(const std::string& series, int64_t number, std::string& error);

    // Whether the wait for a lock was given up.
    bool Stopped() const { return stopped_; }

private:
    ProductionDb(sqlite3* db, std::string path, Waiting waiting, Stop stop);
    static int Busy(void* self, int count);
    bool Exec(const char* sql, std::string& error);
    // A mark or a log row is synced with the next claim (the write-ahead log
    // keeps the order): a power cut can lose the last of them, never a claim.
    bool Relaxed(std::string& error);
    std::string Error(const std::string& what) const;

    sqlite3* db_;
    std::string path_;
    Waiting waiting_;
    Stop stop_;
    bool toldWaiting_ = false;
    bool stopped_ = false;
    std::mutex mutex_; // one transaction at a time on this connection
};

// $XDG_STATE_HOME/korvex/production.sqlite, or ~/.local/state/...; empty when
// neither is set.
std::string DefaultProductionDb();

// "2026-12-17T16:55:09.123Z"
std::string UtcNow();

} // namespace korvex::platform
