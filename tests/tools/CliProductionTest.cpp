// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli on a production bench, as the processes a station runs: several
// ports in one command with a table and the worst outcome's exit status;
// serial numbers from eight commands at once, each programming 25 chips, all
// different and all logged; commands killed at random points that never
// cause a number to be given twice nor damage the database; a disk that
// cannot take the claim, and a database another program holds locked, both
// before the chip is touched; Ctrl+C over several stations; the log as CSV
// and by serial number; blank checks and regions.
#include "ReferenceHex.h"
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <random>
#include <set>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace korvex {
namespace {

using testing::Joined;
using testing::Quote;
using testing::RunTool;
using testing::RunToolWithErrors;
using testing::Slurp;
using Lines = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kFixtures = KORVEX_FIXTURES_DIR;
const std::string kSerial628a = kFixtures + "/serial628a-inhx32.hex";
const std::string kBlink = kFixtures + "/blink-inhx32.hex";
const std::string kScheme = "eeprom=0x10,format=ascii,bytes=6,start=100000";

// The rows a query gives, every column as text.
Rows Query(const std::string& path, const std::string& sql) {
    Rows rows;
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) {
        sqlite3_close(db);
        return rows;
    }
    sqlite3_exec(
        db, sql.c_str(),
        [](void* out, int columns, char** values, char**) {
            auto& rows = *static_cast<Rows*>(out);
            rows.emplace_back();
            for (int i = 0; i < columns; ++i) {
                rows.back().push_back(values[i] != nullptr ? values[i] : "");
            }
            return 0;
        },
        &rows, nullptr);
    sqlite3_close(db);
    return rows;
}

std::string One(const std::string& path, const std::string& sql) {
    const Rows rows = Query(path, sql);
    return rows.empty() || rows[0].empty() ? "" : rows[0][0];
}

// A command started through the shell as its own process, so that it can be
// signalled; its exit status, or 128 + the signal that ended it.
pid_t Start(const std::string& command) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::execl("/bin/sh", "sh", "-c", ("exec " + command).c_str(), nullptr);
        ::_exit(127);
    }
    return pid;
}
int Wait(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The serial number a simulated chip's file holds where kScheme puts it.
std::optional<int64_t> SerialOf(const std::string& chipFile) {
    const auto words = testing::ReferenceWords(chipFile);
    std::string digits;
    for (uint32_t a = 0x2110; a < 0x2116; ++a) {
        const auto it = words.find(a);
        if (it == words.end() || (it->second & 0xFF) < '0' || (it->second & 0xFF) > '9') {
            return std::nullopt;
        }
        digits += static_cast<char>(it->second & 0xFF);
    }
    return std::stoll(digits);
}

class Production : public ::testing::Test {
protected:
    std::string Cli(const std::string& arguments) const {
        return kCli + " --db " + Quote(db) + " --device PIC16F628A " + arguments;
    }
    void ProgramWithSerial(const std::string& chip) const {
        ASSERT_EQ(RunTool(Cli("-q -p sim:" + Quote(chip) + " --serial " + kScheme + " program " +
                              Quote(kSerial628a)))
                      .exitCode,
                  0);
    }
    bool WaitForText(const std::string& file, const std::string& text) const {
        for (int i = 0; i < 400; ++i) {
            if (Slurp(file).find(text) != std::string::npos) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(25));
        }
        return false;
    }

    testing::TempDir dir;
    std::string db = dir.Path("production.sqlite");
};

// Two simulated stations in one command: each chip its own number, a table
// row each, the numbers in the chips where the scheme puts them.
TEST_F(Production, TwoStationsAtOnceGetANumberEach) {
    const std::string a = dir.Path("a.hex");
    const std::string b = dir.Path("b.hex");
    const auto result =
        RunToolWithErrors(Cli("-p sim:" + Quote(a) + " -p sim:" + Quote(b) + " --serial " +
                              kScheme + " program " + Quote(kSerial628a)));
    ASSERT_EQ(result.exitCode, 0) << Joined(result.errLines);
    ASSERT_EQ(result.lines.size(), 3U) << Joined(result.lines);
    EXPECT_EQ(result.lines[0].rfind("PORT", 0), 0U);
    EXPECT_NE(result.lines[1].find(a), std::string::npos);
    EXPECT_NE(result.lines[2].find(b), std::string::npos);
    const auto first = SerialOf(a);
    const auto second = SerialOf(b);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(std::set<int64_t>({*first, *second}), (std::set<int64_t>{100000, 100001}));
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials WHERE state = 'used'"), "2");
    // Each chip's message names its port; the last says how the stations fared.
    EXPECT_EQ(result.errLines.back(), "korvex-cli: 2 of 2 chips at 2 ports: every one succeeded");
    // One command's stations share the series from its start.
    EXPECT_EQ(Joined(result.errLines).find("had already issued"), std::string::npos);
    // The next command goes on after them, and says why its start= is passed over.
    const auto next = RunToolWithErrors(
        Cli("-p sim:" + Quote(a) + " --serial " + kScheme + " program " + Quote(kSerial628a)));
    ASSERT_EQ(next.exitCode, 0) << Joined(next.errLines);
    EXPECT_EQ(SerialOf(a), 100002);
    EXPECT_NE(Joined(next.errLines)
                  .find("korvex-cli: note: series serial had already issued numbers from "
                        "start=100000 on: it goes on at 100002"),
              std::string::npos)
        << Joined(next.errLines);
    for (const std::string& port : {a, b}) {
        EXPECT_NE(Joined(result.errLines).find("korvex-cli: sim:" + port + ": programmed "),
                  std::string::npos)
            << port;
    }
}

// The exit status is the worst outcome's: a station whose chip is another
// device fails, the other programs its chip.
TEST_F(Production, TheExitStatusIsTheWorstOutcomes) {
    const std::string other = dir.Path("other.hex");
    ASSERT_EQ(RunTool(kCli + " -q -p sim:" + Quote(other) + " --device PIC16F877 erase").exitCode,
              0);
    const auto result = RunToolWithErrors(
        Cli("--json -p sim -p sim:" + Quote(other) + " program " + Quote(kSerial628a)));
    EXPECT_EQ(result.exitCode, 2) << Joined(result.errLines);
    ASSERT_EQ(result.lines.size(), 1U);
    const auto json = nlohmann::json::parse(result.lines[0]);
    ASSERT_EQ(json["stations"].size(), 2U);
    EXPECT_EQ(json["stations"][0]["outcome"], "success");
    EXPECT_EQ(json["stations"][1]["exit_status"], 2);
    EXPECT_EQ(json["exit_status"], 2);
}

// An --adapter after a -p is that port's, one before every -p the others';
// the log names each port's adapter. Two for one port are refused.
TEST_F(Production, AnAdapterAfterAPortIsThatPorts) {
    const std::string a = dir.Path("a.hex");
    const std::string b = dir.Path("b.hex");
    const std::string c = dir.Path("c.hex");
    const auto result = RunToolWithErrors(
        Cli("--adapter korvex -p sim:" + Quote(a) + " -p sim:" + Quote(b) + " --adapter tait" +
            " -p sim:" + Quote(c) + " program " + Quote(kSerial628a)));
    ASSERT_EQ(result.exitCode, 0) << Joined(result.errLines);
    EXPECT_EQ(Query(db, "SELECT port, adapter FROM log ORDER BY port"),
              (Rows{{"sim:" + a, "korvex"}, {"sim:" + b, "tait"}, {"sim:" + c, "korvex"}}));
    const auto twice = RunToolWithErrors(Cli("-p sim:" + Quote(a) +
                                             " --adapter tait --adapter "
                                             "korvex program " +
                                             Quote(kSerial628a)));
    EXPECT_EQ(twice.exitCode, 2);
    ASSERT_FALSE(twice.errLines.empty());
    EXPECT_EQ(twice.errLines[0], "korvex-cli: --adapter is given twice for -p sim:" + a +
                                     ": give one adapter after each -p");
}

// Eight commands at once, each programming 25 simulated chips: 200 numbers,
// all different, 200 log rows, the database whole.
TEST_F(Production, EightCommandsAtOnceGiveTwoHundredDifferentNumbers) {
    std::vector<pid_t> commands;
    for (int i = 0; i < 8; ++i) {
        commands.push_back(
            Start(Cli("-q -p sim --serial eeprom=0x10,start=1 --repeat=25 program " +
                      Quote(kSerial628a) + " >" + Quote(dir.Path("table" + std::to_string(i))))));
    }
    for (pid_t pid : commands) {
        EXPECT_EQ(Wait(pid), 0);
    }
    EXPECT_EQ(Query(db, "SELECT COUNT(*), COUNT(DISTINCT number), MIN(number), MAX(number) FROM "
                        "serials WHERE state = 'used'"),
              (Rows{{"200", "200", "1", "200"}}));
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials"), "200");
    EXPECT_EQ(Query(db, "SELECT COUNT(*), COUNT(DISTINCT serial) FROM log WHERE command = "
                        "'program' AND outcome = 'success'"),
              (Rows{{"200", "200"}}));
    EXPECT_EQ(One(db, "PRAGMA integrity_check"), "ok");
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(testing::SplitLines(Slurp(dir.Path("table" + std::to_string(i)))).size(), 26U)
            << "a header and 25 chips";
    }
}

// Commands killed at random points: the database stays whole, no number is
// in two chips or given twice, and the claims of the killed commands are
// abandoned by the next one, whose number is past them all.
TEST_F(Production, AKillAtAnyPointNeverGivesANumberTwice) {
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> ms(0, 400);
    std::vector<int64_t> inChips;
    for (int round = 0; round < 12; ++round) {
        const std::string chip = dir.Path("chip" + std::to_string(round) + ".hex");
        const pid_t pid = Start(Cli("-q -p sim:" + Quote(chip) + " --serial " + kScheme +
                                    " --repeat program " + Quote(kSerial628a) + " >/dev/null"));
        std::this_thread::sleep_for(std::chrono::milliseconds(ms(random)));
        ::kill(pid, SIGKILL);
        EXPECT_EQ(Wait(pid), 128 + SIGKILL);
        ASSERT_EQ(One(db, "PRAGMA integrity_check"), "ok") << "seed " << seed;
        if (const auto serial = SerialOf(chip)) {
            inChips.push_back(*serial);
        }
    }
    const std::string last = dir.Path("last.hex");
    const std::string before = One(db, "SELECT MAX(number) FROM serials");
    const auto next = RunToolWithErrors(
        Cli("-p sim:" + Quote(last) + " --serial " + kScheme + " program " + Quote(kSerial628a)));
    ASSERT_EQ(next.exitCode, 0) << Joined(next.errLines);
    const auto serial = SerialOf(last);
    ASSERT_TRUE(serial);
    if (!before.empty()) {
        EXPECT_GT(*serial, std::stoll(before)) << "seed " << seed;
    }
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials WHERE state = 'claimed'"), "0")
        << "the killed commands' open claims are abandoned";
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials WHERE state = 'failed'"), "0");
    std::set<int64_t> distinct(inChips.begin(), inChips.end());
    EXPECT_EQ(distinct.size(), inChips.size()) << "seed " << seed;
    EXPECT_FALSE(distinct.contains(*serial));
    for (int64_t number : inChips) {
        const std::string state =
            One(db, "SELECT state FROM serials WHERE number = " + std::to_string(number));
        EXPECT_TRUE(state == "used" || state == "abandoned") << number << " " << state;
    }
    EXPECT_EQ(Query(db, "SELECT COUNT(*) FROM (SELECT serial FROM log WHERE outcome = 'success' "
                        "AND serial IS NOT NULL GROUP BY serial HAVING COUNT(*) > 1)"),
              (Rows{{"0"}}));
}

// No room for the claim (a file size limit the database cannot grow past,
// as a full disk): refused before the chip is touched, the database whole.
TEST_F(Production, AFullDiskRefusesTheClaimBeforeTheChipIsTouched) {
    const std::string chip = dir.Path("chip.hex");
    ProgramWithSerial(chip);
    const std::string held = Slurp(chip);
    // Another reader keeps the database's shared memory mapped, as a second
    // station would; the command's first write is then its claim.
    sqlite3* reader = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &reader), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(reader, "SELECT COUNT(*) FROM serials", nullptr, nullptr, nullptr),
              SQLITE_OK);
    const auto full = RunTool(
        "(ulimit -f 0; " +
        Cli("-p sim:" + Quote(chip) + " --serial " + kScheme + " program " + Quote(kSerial628a)) +
        ") 2>&1");
    sqlite3_close(reader);
    EXPECT_EQ(full.exitCode, 2);
    // The log cannot be written either, and says so; the claim's refusal ends it.
    ASSERT_EQ(full.lines.size(), 2U) << Joined(full.lines);
    EXPECT_EQ(full.lines[0].rfind("korvex-cli: note: the log is not written: ", 0), 0U);
    EXPECT_EQ(full.lines[1].rfind("korvex-cli: cannot claim a serial number in the database ", 0),
              0U)
        << full.lines[1];
    EXPECT_NE(full.lines[1].find("File too large"), std::string::npos) << full.lines[1];
    EXPECT_NE(full.lines[1].find("the chip was not changed"), std::string::npos) << full.lines[1];
    EXPECT_EQ(Slurp(chip), held);
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials"), "1");
    EXPECT_EQ(One(db, "PRAGMA integrity_check"), "ok");
}

// A database another program holds locked: the command waits and says so,
// and Ctrl+C ends the wait with nothing done.
TEST_F(Production, ALockedDatabaseIsWaitedForAndCtrlCEndsTheWait) {
    const std::string chip = dir.Path("chip.hex");
    ASSERT_EQ(RunTool(Cli("-q -p sim:" + Quote(chip) + " erase")).exitCode, 0);
    const std::string held = Slurp(chip);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    const std::string said = dir.Path("said.txt");
    const pid_t pid = Start(Cli("-p sim:" + Quote(chip) + " --serial " + kScheme + " program " +
                                Quote(kSerial628a) + " 2>" + Quote(said)));
    EXPECT_TRUE(WaitForText(said, "another program holds it locked (Ctrl+C ends the wait)"))
        << Slurp(said);
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid), 130);
    EXPECT_NE(Slurp(said).find("interrupted while waiting for the database " + db +
                               ", which another program holds locked: nothing was written to "
                               "the chip"),
              std::string::npos)
        << Slurp(said);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Slurp(chip), held);
    EXPECT_EQ(One(db, "SELECT COUNT(*) FROM serials"), "0");
}

// Ctrl+C over two stations going from chip to chip: both stop, each says what
// its chip holds, and the table lists every chip.
TEST_F(Production, CtrlCStopsEveryStation) {
    const std::string full = dir.Write("full.hex", testing::FullChipText());
    const std::string a = dir.Path("a.hex");
    const std::string b = dir.Path("b.hex");
    const std::string table = dir.Path("table.txt");
    const std::string said = dir.Path("said.txt");
    const pid_t pid =
        Start(kCli + " --db " + Quote(db) + " -p sim:" + Quote(a) + " -p sim:" + Quote(b) +
              " --repeat program " + Quote(full) + " >" + Quote(table) + " 2>" + Quote(said));
    ASSERT_TRUE(WaitForText(said, "chip 1: programmed")) << Slurp(said);
    ::kill(pid, SIGINT);
    EXPECT_EQ(Wait(pid), 130);
    const Lines rows = testing::SplitLines(Slurp(table));
    ASSERT_GE(rows.size(), 3U) << Slurp(table);
    std::set<std::string> ports;
    for (std::size_t i = 1; i < rows.size(); ++i) {
        ports.insert(rows[i].substr(0, rows[i].find(' ')));
    }
    EXPECT_EQ(ports, (std::set<std::string>{"sim:" + a, "sim:" + b}));
    const std::string messages = Slurp(said);
    EXPECT_NE(messages.find("interrupted"), std::string::npos) << messages;
    for (const std::string& port : {a, b}) {
        // The last word of each station: an interrupted chip and what it holds.
        const std::string prefix = "korvex-cli: sim:" + port + ": chip ";
        const auto at = messages.rfind(prefix);
        ASSERT_NE(at, std::string::npos) << messages;
        const std::string last = messages.substr(at, messages.find('\n', at) - at);
        EXPECT_TRUE(last.find("interrupted") != std::string::npos ||
                    last.find(": programmed") != std::string::npos)
            << last;
    }
}

// The log, as CSV with a header, and one chip's record by its serial number.
TEST_F(Production, TheLogIsReadAsCsvAndBySerialNumber) {
    const std::string chip = dir.Path("chip.hex");
    ProgramWithSerial(chip);
    ASSERT_EQ(RunTool(Cli("-q -p sim:" + Quote(chip) + " verify " + Quote(kSerial628a))).exitCode,
              1)
        << "the serial number differs from the file's cells";
    const auto csv = RunTool(kCli + " --db " + Quote(db) + " log --csv");
    ASSERT_EQ(csv.exitCode, 0);
    ASSERT_EQ(csv.lines.size(), 3U) << Joined(csv.lines);
    EXPECT_EQ(csv.lines[0], "time,command,port,adapter,device,device_id,revision,file,sha256,"
                            "checksum,series,serial,outcome,message");
    const std::string sha = One(db, "SELECT sha256 FROM log LIMIT 1");
    EXPECT_EQ(sha.size(), 64U);
    EXPECT_NE(csv.lines[1].find(",program,sim:" + chip + ",korvex,PIC16F628A,1060H,0," +
                                kSerial628a + "," + sha + ","),
              std::string::npos)
        << csv.lines[1];
    EXPECT_NE(csv.lines[1].find(",serial,100000,success,programmed 158 words"), std::string::npos)
        << csv.lines[1];
    EXPECT_NE(csv.lines[2].find(",verify,"), std::string::npos);
    const auto found = RunTool(kCli + " --db " + Quote(db) + " --json log --serial 100000");
    ASSERT_EQ(found.exitCode, 0);
    const auto json = nlohmann::json::parse(found.lines.at(0));
    ASSERT_EQ(json["entries"].size(), 1U);
    EXPECT_EQ(json["entries"][0]["serial"], 100000);
    EXPECT_EQ(json["entries"][0]["command"], "program");
    const auto none = RunTool(kCli + " --db " + Quote(db) + " --json log --since 1d --serial 7");
    EXPECT_EQ(nlohmann::json::parse(none.lines.at(0))["entries"].size(), 0U);
}

// blank: a blank chip passes, a programmed one names its first used cell;
// regions narrow it; program --region writes the data EEPROM alone and
// refuses program memory on a protected chip before touching it.
TEST_F(Production, BlankChecksAndRegions) {
    const std::string chip = dir.Path("chip.hex");
    const std::string on = "-p sim:" + Quote(chip) + " --device PIC16F877 ";
    ASSERT_EQ(RunTool(kCli + " -q " + on + "erase").exitCode, 0);
    EXPECT_EQ(RunToolWithErrors(kCli + " " + on + "blank").errLines,
              (Lines{"korvex-cli: blank: program memory, the ID locations, the configuration "
                     "words and the data EEPROM (8453 cells read)"}));
    ASSERT_EQ(RunTool(kCli + " -q " + on + "program " + Quote(kBlink)).exitCode, 0);
    const auto used = RunToolWithErrors(kCli + " " + on + "blank");
    EXPECT_EQ(used.exitCode, 1);
    ASSERT_EQ(used.errLines.size(), 1U);
    EXPECT_EQ(used.errLines[0].rfind("korvex-cli: program memory, the ID locations, the "
                                     "configuration words and the data EEPROM: the chip is not "
                                     "blank: 0000H reads ",
                                     0),
              0U)
        << used.errLines[0];
    EXPECT_EQ(RunTool(kCli + " " + on + "--region eeprom blank").exitCode, 0);
    // The data EEPROM alone: program memory stays as blink left it.
    const std::string eeprom = kFixtures + "/eeprom-inhx32.hex";
    const auto alone =
        RunToolWithErrors(kCli + " " + on + "--region eeprom program " + Quote(eeprom));
    ASSERT_EQ(alone.exitCode, 0) << Joined(alone.errLines);
    EXPECT_EQ(RunTool(kCli + " -q " + on + "--region program verify " + Quote(kBlink)).exitCode, 0);
    EXPECT_EQ(RunTool(kCli + " -q " + on + "--region eeprom verify " + Quote(eeprom)).exitCode, 0);
    const auto ids =
        RunToolWithErrors(kCli + " " + on + "--region config program " + Quote(kBlink));
    EXPECT_EQ(ids.exitCode, 2);
    EXPECT_NE(Joined(ids.errLines).find("only together with program memory"), std::string::npos);
    // Protected: program memory cannot be erased alone.
    const std::string protect = dir.Write("protected.hex", ":020000000A28CC\n:02400E00CF0FD2\n"
                                                           ":00000001FF\n");
    ASSERT_EQ(RunTool(kCli + " -q " + on + "program " + Quote(protect)).exitCode, 0);
    const std::string held = Slurp(chip);
    const auto refused =
        RunToolWithErrors(kCli + " " + on + "--region program program " + Quote(kBlink));
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(Joined(refused.errLines).find("only the chip erase ends"), std::string::npos)
        << Joined(refused.errLines);
    EXPECT_EQ(Slurp(chip), held);
}

} // namespace
} // namespace korvex
