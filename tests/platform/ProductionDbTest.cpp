// SPDX-License-Identifier: GPL-3.0-or-later
// The production database: numbers claimed in order and never again, whatever
// became of them; a claim left open by a process that is gone marked
// abandoned by the next one, a live one left alone; the log filtered by time
// and serial number; a database another program holds locked waited for,
// said once, and the wait given up when asked.
#include "ProductionDb.h"
#include "TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex {
namespace {

using platform::ProductionDb;

std::unique_ptr<ProductionDb> OpenIn(const testing::TempDir& dir) {
    std::string error;
    auto db = ProductionDb::Open(dir.Path("state/korvex/production.sqlite"), error);
    EXPECT_TRUE(db) << error;
    return db;
}

int64_t Claim(ProductionDb& db, const std::string& series = "serial", int64_t start = 100,
              int64_t step = 1, int64_t largest = 1'000'000) {
    std::string error;
    const auto claimed = db.Claim(series, start, step, largest, "sim", error);
    EXPECT_TRUE(claimed) << error;
    return claimed ? claimed->number : -1;
}

// A statement on a connection of the test's own.
void Sql(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* message = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message), SQLITE_OK)
        << (message != nullptr ? message : "");
    sqlite3_free(message);
    sqlite3_close(db);
}

TEST(ProductionDb, NumbersFollowTheLargestEverIssued) {
    testing::TempDir dir;
    auto db = OpenIn(dir);
    EXPECT_EQ(Claim(*db), 100);
    EXPECT_EQ(Claim(*db), 101);
    std::string error;
    ASSERT_TRUE(db->Finish("serial", 101, false, error)) << error;
    EXPECT_EQ(db->StateOf("serial", 101, error), "failed");
    EXPECT_EQ(Claim(*db), 102) << "a failed number is never given again";
    EXPECT_EQ(Claim(*db, "serial", 50), 103) << "a lower start never goes back";
    EXPECT_EQ(Claim(*db, "serial", 500, 10), 500) << "a higher start jumps ahead";
    EXPECT_EQ(Claim(*db, "serial", 1, 10), 510);
    EXPECT_EQ(Claim(*db, "boards", 1), 1) << "each series counts on its own";
    // A number that does not fit its place is not claimed at all.
    EXPECT_FALSE(db->Claim("small", 99, 1, 99, "sim", error) &&
                 db->Claim("small", 99, 1, 99, "sim", error));
    EXPECT_NE(error.find("does not fit its place (at most 99)"), std::string::npos) << error;
    EXPECT_EQ(db->StateOf("small", 100, error), "");
    ASSERT_TRUE(db->Finish("serial", 100, true, error));
    EXPECT_EQ(db->StateOf("serial", 100, error), "used");
    // Reopened, it goes on where it was.
    db.reset();
    db = OpenIn(dir);
    EXPECT_EQ(Claim(*db, "serial", 1, 10), 520);
}

TEST(ProductionDb, AClaimOfAProcessThatIsGoneIsAbandonedAndNeverReissued) {
    testing::TempDir dir;
    auto db = OpenIn(dir);
    const int64_t mine = Claim(*db);
    const pid_t child = ::fork();
    if (child == 0) {
        ::_exit(0);
    }
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    char host[256] = {};
    ::gethostname(host, sizeof host - 1);
    std::string boot;
    std::getline(std::ifstream("/proc/sys/kernel/random/boot_id"), boot);
    // A command that died after its claim, and one on another machine.
    Sql(dir.Path("state/korvex/production.sqlite"),
        "INSERT INTO serials VALUES('serial', 150, 'claimed', 'then', NULL, 'lpt1', '" +
            std::string(host) + "', " + std::to_string(child) + ", 12345, '" + boot +
            "'); INSERT INTO serials VALUES('serial', 151, 'claimed', 'then', NULL, 'lpt1', "
            "'another-host', 1, 1, 'x')");
    std::string error;
    const auto next = db->Claim("serial", 100, 1, 1000, "sim", error);
    ASSERT_TRUE(next) << error;
    EXPECT_EQ(next->number, 152);
    ASSERT_EQ(next->abandoned.size(), 1U);
    EXPECT_EQ(next->abandoned[0].number, 150);
    EXPECT_EQ(next->abandoned[0].pid, child);
    EXPECT_EQ(db->StateOf("serial", 150, error), "abandoned");
    EXPECT_EQ(db->StateOf("serial", mine, error), "claimed") << "this process is alive";
    EXPECT_EQ(db->StateOf("serial", 151, error), "claimed") << "another host's is its own";
    // A claim marked abandoned stays so: Finish touches only open claims.
    ASSERT_TRUE(db->Finish("serial", 150, true, error));
    EXPECT_EQ(db->StateOf("serial", 150, error), "abandoned");
}

TEST(ProductionDb, TheLogIsFoundByTimeAndSerialNumber) {
    testing::TempDir dir;
    auto db = OpenIn(dir);
    std::string error;
    platform::LogRow early;
    early.time = "2026-01-01T10:00:00.000Z";
    early.command = "read";
    platform::LogRow late;
    late.time = "2026-06-01T10:00:00.000Z";
    late.command = "program";
    late.serial = 7;
    late.series = "serial";
    late.revision = 3;
    late.message = "programmed, with \"quotes\", commas\nand a line";
    ASSERT_TRUE(db->Log(early, error)) << error;
    ASSERT_TRUE(db->Log(late, error)) << error;
    platform::LogRow now;
    now.command = "verify";
    ASSERT_TRUE(db->Log(now, error)) << error;
    const auto all = db->Rows("", std::nullopt, error);
    ASSERT_TRUE(all) << error;
    ASSERT_EQ(all->size(), 3U);
    EXPECT_GT(all->at(2).time, "2026-06-01") << "an empty time is now";
    const auto since = db->Rows("2026-02", std::nullopt, error);
    ASSERT_EQ(since->size(), 2U);
    EXPECT_EQ(since->front().command, "program");
    const auto chip = db->Rows("", 7, error);
    ASSERT_EQ(chip->size(), 1U);
    EXPECT_EQ(chip->front().message, late.message);
    EXPECT_EQ(chip->front().revision, 3);
    EXPECT_FALSE(all->front().serial);
}

TEST(ProductionDb, ALockedDatabaseIsWaitedForUntilTheWaitIsGivenUp) {
    testing::TempDir dir;
    const std::string path = dir.Path("production.sqlite");
    {
        std::string error;
        ASSERT_TRUE(ProductionDb::Open(path, error)) << error;
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    int told = 0;
    int asked = 0;
    std::string error;
    // Opening a database that has its tables takes no lock; the claim waits.
    auto db = ProductionDb::Open(
        path, error, [&told] { ++told; }, [&asked, &told] { return ++asked > 120 && told > 0; });
    ASSERT_TRUE(db) << error;
    EXPECT_FALSE(db->Claim("serial", 1, 1, 100, "sim", error));
    EXPECT_EQ(told, 1) << "said once, after the first half second";
    EXPECT_GT(asked, 120);
    EXPECT_TRUE(db->Stopped());
    EXPECT_NE(error.find("interrupted while another program held it locked"), std::string::npos)
        << error;
    // Once the other program lets go, the claim goes through: nothing was claimed before.
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    auto again = ProductionDb::Open(path, error);
    ASSERT_TRUE(again) << error;
    const auto claimed = again->Claim("serial", 1, 1, 100, "sim", error);
    ASSERT_TRUE(claimed) << error;
    EXPECT_EQ(claimed->number, 1);
}

} // namespace
} // namespace korvex
