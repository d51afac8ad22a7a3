// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProductionDb.h"

#include "AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace korvex::platform {

namespace {

// While the lock is held: asked again after a millisecond at first, as the
// commits of other korvex-cli commands take a few; after 50 tries every 10 ms.
constexpr int kQuickPolls = 50;
// A lock held longer than this is another program's, and the wait is said.
constexpr int kPollsBeforeTelling = 95; // 50 x 1 ms + 45 x 10 ms

constexpr const char* kSchema = R"(
CREATE TABLE IF NOT EXISTS serials(
  series TEXT NOT NULL,
  number INTEGER NOT NULL,
  state TEXT NOT NULL CHECK(state IN ('claimed', 'used', 'failed', 'abandoned')),
  claimed TEXT NOT NULL,
  finished TEXT,
  port TEXT NOT NULL,
  host TEXT NOT NULL,
  pid INTEGER NOT NULL,
  started INTEGER NOT NULL,
  boot TEXT NOT NULL,
  PRIMARY KEY(series, number));
CREATE TABLE IF NOT EXISTS log(
  id INTEGER PRIMARY KEY,
  time TEXT NOT NULL,
  command TEXT NOT NULL,
  port TEXT NOT NULL,
  adapter TEXT NOT NULL,
  device TEXT NOT NULL,
  device_id TEXT NOT NULL,
  revision INTEGER,
  file TEXT NOT NULL,
  sha256 TEXT NOT NULL,
  checksum TEXT NOT NULL,
  series TEXT NOT NULL,
  serial INTEGER,
  outcome TEXT NOT NULL,
  message TEXT NOT NULL);
CREATE INDEX IF NOT EXISTS log_by_time ON log(time);
CREATE INDEX IF NOT EXISTS log_by_serial ON log(serial);
)";

// One prepared statement, finalized when it goes.
class Statement {
public:
    Statement(sqlite3* db, const char* sql) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s_, nullptr); }
    ~Statement() { sqlite3_finalize(s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool Ok() const { return rc_ == SQLITE_OK; }
    Statement& Bind(int at, const std::string& text) {
        sqlite3_bind_text(s_, at, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        return *this;
    }
    Statement& Bind(int at, int64_t value) {
        sqlite3_bind_int64(s_, at, value);
        return *this;
    }
    template <typename T> Statement& Bind(int at, const std::optional<T>& value) {
        if (value) {
            sqlite3_bind_int64(s_, at, *value);
        } else {
            sqlite3_bind_null(s_, at);
        }
        return *this;
    }
    // SQLITE_ROW, SQLITE_DONE or an error.
    int Step() { return rc_ = sqlite3_step(s_); }
    bool Done() { return Step() == SQLITE_DONE; }
    int64_t Int(int column) const { return sqlite3_column_int64(s_, column); }
    bool Null(int column) const { return sqlite3_column_type(s_, column) == SQLITE_NULL; }
    std::string Text(int column) const {
        const unsigned char* text = sqlite3_column_text(s_, column);
        return text != nullptr ? reinterpret_cast<const char*>(text) : "";
    }

private:
    sqlite3_stmt* s_ = nullptr;
    int rc_;
};

std::string FirstLine(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The start time of process `pid` in clock ticks since boot (field 22 of
// /proc/PID/stat), or -1 where there is no such process.
int64_t StartTimeOf(int64_t pid) {
    const std::string stat = FirstLine("/proc/" + std::to_string(pid) + "/stat");
    const auto close = stat.rfind(')');
    if (close == std::string::npos) {
        return -1;
    }
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int n = 3; n <= 22 && fields >> field; ++n) {
        if (n == 22) {
            return std::strtoll(field.c_str(), nullptr, 10);
        }
    }
    return -1;
}

struct Process {
    std::string host;
    int64_t pid;
    int64_t started;
    std::string boot;
};

const Process& ThisProcess() {
    static const Process process = [] {
        char host[256] = {};
        ::gethostname(host, sizeof host - 1);
        const int64_t pid = ::getpid();
        return Process{host, pid, StartTimeOf(pid), FirstLine("/proc/sys/kernel/random/boot_id")};
    }();
    return process;
}

// Whether the process that made a claim on this host is still running.
bool StillRunning(int64_t pid, int64_t started, const std::string& boot) {
    return boot == ThisProcess().boot && StartTimeOf(pid) == started;
}

} // namespace

std::string UtcNow() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() %
        1000;
    std::tm utc{};
    ::gmtime_r(&seconds, &utc);
    char text[96];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900,
                  utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec,
                  static_cast<int>(ms));
    return text;
}

std::string DefaultProductionDb() {
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/korvex/production.sqlite";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] != '\0') {
        return std::string(home) + "/.local/state/korvex/production.sqlite";
    }
    return {};
}

ProductionDb::ProductionDb(sqlite3* db, std::string path, Waiting waiting, Stop stop)
    : db_(db), path_(std::move(path)), waiting_(std::move(waiting)), stop_(std::move(stop)) {}

ProductionDb::~ProductionDb() {
    sqlite3_close(db_);
}

std::unique_ptr<ProductionDb> ProductionDb::Open(const std::string& path, std::string& error,
                                                 Waiting waiting, Stop stop) {
    std::error_code made;
    const std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, made);
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        error = "cannot open the database " + path + ": " +
                (db != nullptr ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close(db);
        return nullptr;
    }
    std::unique_ptr<ProductionDb> opened(
        new ProductionDb(db, path, std::move(waiting), std::move(stop)));
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_handler(db, &ProductionDb::Busy, opened.get());
    // Changing the journal mode takes the database's lock without the busy
    // handler: while another command holds it, the change is tried again.
    for (int tries = 0;; ++tries) {
        Statement wal(db, "PRAGMA journal_mode=WAL");
        const int rc = wal.Ok() ? wal.Step() : SQLITE_ERROR;
        if (rc == SQLITE_ROW && wal.Text(0) == "wal") {
            break;
        }
        if ((rc & 0xFF) != SQLITE_BUSY || Busy(opened.get(), tries) == 0) {
            error = opened->Error("cannot open the database " + path + " in WAL mode");
            return nullptr;
        }
    }
    {
        // Made once: a database that has its tables is not locked to make them.
        Statement tables(db, "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND "
                             "name IN ('serials', 'log')");
        if (tables.Ok() && tables.Step() == SQLITE_ROW && tables.Int(0) == 2) {
            return opened;
        }
    }
    if (!opened->Exec("BEGIN IMMEDIATE", error)) {
        return nullptr;
    }
    if (!opened->Exec(kSchema, error) || !opened->Exec("COMMIT", error)) {
        std::string ignored;
        opened->Exec("ROLLBACK", ignored);
        return nullptr;
    }
    return opened;
}

int ProductionDb::Busy(void* self, int count) {
    auto& db = *static_cast<ProductionDb*>(self);
    if (db.stop_ && db.stop_()) {
        db.stopped_ = true;
        return 0;
    }
    if (!db.toldWaiting_ && count >= kPollsBeforeTelling) {
        db.toldWaiting_ = true;
        if (db.waiting_) {
            db.waiting_();
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(count < kQuickPolls ? 1 : 10));
    return 1;
}

std::string ProductionDb::Error(const std::string& what) const {
    const int failed = errno; // of the write that failed, where SQLite did not keep it
    const int code = sqlite3_extended_errcode(db_);
    const int system = sqlite3_system_errno(db_) != 0  ? sqlite3_system_errno(db_)
                       : (code & 0xFF) == SQLITE_IOERR ? failed
                                                       : 0;
    std::string why = sqlite3_errmsg(db_);
    if ((code & 0xFF) == SQLITE_FULL || system == ENOSPC || system == EDQUOT) {
        why = "the disk is full (" + (system != 0 ? ErrorText(system) : why) + ")";
    } else if (system == EFBIG) {
        why =
            "the file would grow past the size this process may write (" + ErrorText(system) + ")";
    } else if ((code & 0xFF) == SQLITE_BUSY && stopped_) {
        why = "interrupted while another program held it locked";
    } else if ((code & 0xFF) == SQLITE_CORRUPT || (code & 0xFF) == SQLITE_NOTADB) {
        why += " (it is not a Korvex database, or it is damaged)";
    }
    return what + ": " + why;
}

bool ProductionDb::Relaxed(std::string& error) {
    return Exec("PRAGMA synchronous=NORMAL", error);
}

bool ProductionDb::Exec(const char* sql, std::string& error) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        error = Error("the database " + path_);
        return false;
    }
    return true;
}

std::optional<Claimed> ProductionDb::Claim(const std::string& series, int64_t start, int64_t step,
                                           int64_t largest, const std::string& port,
                                           std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    // The claim is synced to the disk before it is used: a power cut after it
    // cannot take it back, and so cannot give its number again.
    if (!Exec("PRAGMA synchronous=FULL", error) || !Exec("BEGIN IMMEDIATE", error)) {
        return std::nullopt;
    }
    const auto fail = [this, &error](const std::string& what) -> std::optional<Claimed> {
        if (!what.empty()) {
            error = Error(what);
        }
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return std::nullopt;
    };
    Claimed claimed;
    const Process& me = ThisProcess();
    {
        Statement open(db_, "SELECT series, number, pid, started, boot FROM serials "
                            "WHERE state = 'claimed' AND host = ?");
        open.Bind(1, me.host);
        int rc = 0;
        while ((rc = open.Step()) == SQLITE_ROW) {
            if (!StillRunning(open.Int(2), open.Int(3), open.Text(4))) {
                claimed.abandoned.push_back({open.Text(0), open.Int(1), open.Int(2)});
            }
        }
        if (rc != SQLITE_DONE) {
            return fail("cannot read the database " + path_);
        }
    }
    for (const Abandoned& gone : claimed.abandoned) {
        Statement mark(db_, "UPDATE serials SET state = 'abandoned', finished = ? "
                            "WHERE series = ? AND number = ?");
        mark.Bind(1, UtcNow()).Bind(2, gone.series).Bind(3, gone.number);
        if (!mark.Done()) {
            return fail("cannot write to the database " + path_);
        }
    }
    Statement last(db_, "SELECT MAX(number) FROM serials WHERE series = ?");
    last.Bind(1, series);
    if (last.Step() != SQLITE_ROW) {
        return fail("cannot read the database " + path_);
    }
    claimed.number = last.Null(0) ? start : std::max(start, last.Int(0) + step);
    if (claimed.number != start) {
        Statement others(db_, "SELECT COUNT(*) FROM serials WHERE series = ? AND number >= ? "
                              "AND NOT (host = ? AND pid = ? AND started = ? AND boot = ?)");
        others.Bind(1, series)
            .Bind(2, start)
            .Bind(3, me.host)
            .Bind(4, me.pid)
            .Bind(5, me.started)
            .Bind(6, me.boot);
        if (others.Step() != SQLITE_ROW) {
            return fail("cannot read the database " + path_);
        }
        claimed.afterOthers = others.Int(0) > 0;
    }
    if (claimed.number > largest) {
        error = "the serial number " + std::to_string(claimed.number) + " of series " + series +
                " does not fit its place (at most " + std::to_string(largest) +
                "): give another series or a larger place";
        return fail("");
    }
    Statement insert(db_, "INSERT INTO serials(series, number, state, claimed, port, host, pid, "
                          "started, boot) VALUES(?, ?, 'claimed', ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, series)
        .Bind(2, claimed.number)
        .Bind(3, UtcNow())
        .Bind(4, port)
        .Bind(5, me.host)
        .Bind(6, me.pid)
        .Bind(7, me.started)
        .Bind(8, me.boot);
    if (!insert.Done()) {
        return fail("cannot claim a serial number in the database " + path_);
    }
    if (!Exec("COMMIT", error)) {
        error = Error("cannot claim a serial number in the database " + path_);
        std::string ignored;
        Exec("ROLLBACK", ignored);
        return std::nullopt;
    }
    return claimed;
}

bool ProductionDb::Finish(const std::string& series, int64_t number, bool used,
                          std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (!Relaxed(error)) {
        return false;
    }
    Statement finish(db_, "UPDATE serials SET state = ?, finished = ? "
                          "WHERE series = ? AND number = ? AND state = 'claimed'");
    finish.Bind(1, std::string(used ? "used" : "failed"))
        .Bind(2, UtcNow())
        .Bind(3, series)
        .Bind(4, number);
    if (!finish.Done()) {
        error = Error("cannot mark serial number " + std::to_string(number) + " " +
                      (used ? "used" : "failed") + " in the database " + path_);
        return false;
    }
    return true;
}

bool ProductionDb::Log(LogRow row, std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (row.time.empty()) {
        row.time = UtcNow();
    }
    if (!Relaxed(error)) {
        return false;
    }
    Statement insert(db_, "INSERT INTO log(time, command, port, adapter, device, device_id, "
                          "revision, file, sha256, checksum, series, serial, outcome, message) "
                          "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    insert.Bind(1, row.time)
        .Bind(2, row.command)
        .Bind(3, row.port)
        .Bind(4, row.adapter)
        .Bind(5, row.device)
        .Bind(6, row.deviceId)
        .Bind(7, row.revision)
        .Bind(8, row.file)
        .Bind(9, row.sha256)
        .Bind(10, row.checksum)
        .Bind(11, row.series)
        .Bind(12, row.serial)
        .Bind(13, row.outcome)
        .Bind(14, row.message);
    if (!insert.Done()) {
        error = Error("cannot write the log in the database " + path_);
        return false;
    }
    return true;
}

std::optional<std::vector<LogRow>>
ProductionDb::Rows(const std::string& since, std::optional<int64_t> serial, std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Statement select(db_, "SELECT id, time, command, port, adapter, device, device_id, revision, "
                          "file, sha256, checksum, series, serial, outcome, message FROM log "
                          "WHERE time >= ? AND (?2 IS NULL OR serial = ?2) ORDER BY id");
    select.Bind(1, since).Bind(2, serial);
    std::vector<LogRow> rows;
    int rc = 0;
    while ((rc = select.Step()) == SQLITE_ROW) {
        LogRow row;
        row.id = select.Int(0);
        row.time = select.Text(1);
        row.command = select.Text(2);
        row.port = select.Text(3);
        row.adapter = select.Text(4);
        row.device = select.Text(5);
        row.deviceId = select.Text(6);
        if (!select.Null(7)) {
            row.revision = static_cast<int32_t>(select.Int(7));
        }
        row.file = select.Text(8);
        row.sha256 = select.Text(9);
        row.checksum = select.Text(10);
        row.series = select.Text(11);
        if (!select.Null(12)) {
            row.serial = select.Int(12);
        }
        row.outcome = select.Text(13);
        row.message = select.Text(14);
        rows.push_back(std::move(row));
    }
    if (rc != SQLITE_DONE) {
        error = Error("cannot read the log in the database " + path_);
        return std::nullopt;
    }
    return rows;
}

std::string ProductionDb::StateOf(const std::string& series, int64_t number, std::string& error) {
    const std::lock_guard<std::mutex> lock(mutex_);
    Statement select(db_, "SELECT state FROM serials WHERE series = ? AND number = ?");
    select.Bind(1, series).Bind(2, number);
    const int rc = select.Step();
    if (rc == SQLITE_ROW) {
        return select.Text(0);
    }
    if (rc != SQLITE_DONE) {
        error = Error("cannot read the database " + path_);
    }
    return {};
}

} // namespace korvex::platform
