// SPDX-License-Identifier: GPL-3.0-or-later
// korvex-cli and the user's files: no file of a command line is written over
// another of them, a read that is not whole replaces no file, a link is written through and a FIFO
// never replaced, a file without data programs nothing, a trace that cannot be written leaves the
// old one and still says what the chip holds, and a command waiting for a simulated chip's file can
// be interrupted.
#include "RunTool.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex {
namespace {

using testing::Joined;
using testing::Quote;
using testing::RunToolWithErrors;
using testing::Slurp;

const std::string kCli = KORVEX_CLI_PATH;
const std::string kBlink = std::string(KORVEX_FIXTURES_DIR) + "/blink-inhx32.hex";

class CliFiles : public ::testing::Test {
protected:
    CliFiles()
        : state(dir.Path("chip.hex")), firmware(dir.Write("fw.hex", Slurp(kBlink))),
          chip(kCli + " -p sim:" + Quote(state) + " ") {
        EXPECT_EQ(RunToolWithErrors(chip + "program " + Quote(firmware)).exitCode, 0);
    }

    testing::TempDir dir;
    std::string state;
    std::string firmware;
    std::string chip;
};

// Each pair of files that would overwrite each other, links included: refused
// before anything, every file as it was.
TEST_F(CliFiles, NoFileOfTheCommandLineOverwritesAnother) {
    ASSERT_EQ(::symlink(firmware.c_str(), dir.Path("link.hex").c_str()), 0);
    const std::string out = dir.Write("out.hex", "an old backup\n");
    const struct {
        const char* name;
        std::string arguments;
    } cases[] = {
        {"trace over the file to program",
         "--trace " + Quote(firmware) + " program " + Quote(firmware)},
        {"trace through a link to it",
         "--trace " + Quote(dir.Path("link.hex")) + " program " + Quote(firmware)},
        {"trace over the file read into", "--trace " + Quote(out) + " read " + Quote(out)},
        {"trace over the chip's file", "--trace " + Quote(state) + " id"},
        {"read into the chip's file", "read " + Quote(state)},
        {"program the chip's own file", "program " + Quote(state)},
        {"verify through another path", "verify " + Quote(dir.Path("./chip.hex"))},
    };
    const std::string firmwareBefore = Slurp(firmware);
    const std::string stateBefore = Slurp(state);
    for (const auto& c : cases) {
        const auto result = RunToolWithErrors(chip + c.arguments);
        EXPECT_EQ(result.exitCode, 2) << c.name;
        EXPECT_NE(Joined(result.errLines).find("one would overwrite the other"), std::string::npos)
            << c.name << ": " << Joined(result.errLines);
        EXPECT_EQ(Slurp(firmware), firmwareBefore) << c.name;
        EXPECT_EQ(Slurp(state), stateBefore) << c.name;
        EXPECT_EQ(Slurp(out), "an old backup\n") << c.name;
    }
}

// A link is followed to its file, which is replaced; the link stays. Something
// that is not a file is never replaced by one.
TEST_F(CliFiles, ALinkIsWrittenThroughAndAFifoIsNeverReplaced) {
    std::filesystem::create_directory(dir.Path("real"));
    const std::string target = dir.Write("real/backup.hex", "old\n");
    const std::string link = dir.Path("backup.hex");
    ASSERT_EQ(::symlink("real/backup.hex", link.c_str()), 0);
    ASSERT_EQ(RunToolWithErrors(chip + "read " + Quote(link)).exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(RunToolWithErrors(chip + "verify " + Quote(target)).exitCode, 0) << Slurp(target);

    // The simulated chip's file through a link: the file it names is kept.
    const std::string stateLink = dir.Path("chip-link.hex");
    ASSERT_EQ(::symlink(state.c_str(), stateLink.c_str()), 0);
    ASSERT_EQ(RunToolWithErrors(kCli + " -p sim:" + Quote(stateLink) + " erase").exitCode, 0);
    EXPECT_TRUE(std::filesystem::is_symlink(stateLink));
    EXPECT_EQ(RunToolWithErrors(chip + "verify " + Quote(firmware)).exitCode, 1)
        << "the erase did not reach the linked file";

    const std::string fifo = dir.Path("pipe.hex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& arguments : {"read " + Quote(fifo), "--trace " + Quote(fifo) + " id"}) {
        const auto result = RunToolWithErrors(chip + arguments);
        EXPECT_EQ(result.exitCode, 2) << arguments;
        EXPECT_NE(Joined(result.errLines).find("not a regular file"), std::string::npos)
            << Joined(result.errLines);
        struct stat info {};
        ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
        EXPECT_TRUE(S_ISFIFO(info.st_mode)) << arguments;
    }
}

// A read that is not whole never replaces a file that is there: a protected
// chip's zeros, or no chip at all, leave the user's only copy as it was, and
// the message says so; --force (alone, for read) writes the zeros; into a new
// file a protected chip's zeros are written, and the message says what it holds.
TEST_F(CliFiles, AReadThatIsNotWholeNeverReplacesAFile) {
    const struct {
        const char* name;
        std::string arguments;
        const char* says;
        const char* outcome; // in --json
    } cases[] = {
        {"protected", "--fault protected read",
         "program memory 0000H-1FFFH and the data EEPROM are protected and read as zeros: ",
         "protected"},
        {"no chip", "--fault absent read", "nothing answers on the cable", "no-chip"},
        {"no programming voltage", "--fault no-vpp read", "the chip does not enter programming",
         "no-chip"},
    };
    for (const auto& c : cases) {
        const std::string only = dir.Write("only.hex", Slurp(firmware));
        const auto result = RunToolWithErrors(chip + c.arguments + " " + Quote(only));
        EXPECT_EQ(result.exitCode, 1) << c.name;
        EXPECT_EQ(Slurp(only), Slurp(firmware)) << c.name;
        const std::string said = Joined(result.errLines);
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
        EXPECT_TRUE(said.find(only + " was not replaced by those zeros (--force writes them)") !=
                        std::string::npos ||
                    said.find(only + " is as it was before this command") != std::string::npos)
            << said;
        const auto json = RunToolWithErrors(chip + "--json " + c.arguments + " " + Quote(only));
        ASSERT_EQ(json.lines.size(), 1U) << c.name;
        const auto report = nlohmann::json::parse(json.lines[0]);
        EXPECT_EQ(report["outcome"], c.outcome) << c.name;
        EXPECT_NE(report.dump().find(only), std::string::npos) << report.dump();
        EXPECT_EQ(Slurp(only), Slurp(firmware)) << c.name;
    }
    const std::string only = dir.Write("only.hex", Slurp(firmware));
    const auto forced = RunToolWithErrors(chip + "--force --fault protected read " + Quote(only));
    EXPECT_EQ(forced.exitCode, 1);
    EXPECT_NE(Joined(forced.errLines).find("the file holds those zeros"), std::string::npos)
        << Joined(forced.errLines);
    EXPECT_NE(Slurp(only), Slurp(firmware));
    EXPECT_NE(Slurp(only).find(":1000000000000000000000000000000000000000F0"), std::string::npos);
    const std::string fresh = dir.Path("new.hex");
    const auto made = RunToolWithErrors(chip + "--fault protected read " + Quote(fresh));
    EXPECT_EQ(made.exitCode, 1);
    EXPECT_NE(Joined(made.errLines)
                  .find("into " + fresh +
                        "; but program memory 0000H-1FFFH and "
                        "the data EEPROM are protected and read as zeros: the "
                        "file holds those zeros, not the chip's contents"),
              std::string::npos)
        << Joined(made.errLines);
    EXPECT_TRUE(std::filesystem::exists(fresh));
}

// A file whose records hold no data would only erase the chip: refused, the
// chip as it was.
TEST_F(CliFiles, AFileWithoutDataIsRefusedAndTheChipKept) {
    const struct {
        const char* name;
        std::string text;
    } files[] = {
        {"end record only", ":00000001FF\n"},
        {"end record without a line end", ":00000001FF"},
        {"an address record and the end", ":020000040000FA\n:00000001FF\n"},
    };
    const std::string before = Slurp(state);
    for (const auto& f : files) {
        const std::string file = dir.Write("empty.hex", f.text);
        for (const char* command : {"program", "verify"}) {
            const auto result = RunToolWithErrors(chip + command + " " + Quote(file));
            EXPECT_EQ(result.exitCode, 2) << f.name << ", " << command;
            EXPECT_NE(Joined(result.errLines).find("the file holds no data: nothing to "),
                      std::string::npos)
                << Joined(result.errLines);
        }
        EXPECT_EQ(Slurp(state), before) << f.name;
    }
}

// A disk that takes the chip's file but not the trace: the chip is programmed
// and the message says so; the trace's failure follows, the old trace is kept,
// and the exit status is not a success.
TEST_F(CliFiles, ATraceThatCannotBeWrittenLeavesTheOldOneAndSaysWhatTheChipHolds) {
    const std::string trace = dir.Write("wire.txt", "an old trace\n");
    ASSERT_EQ(RunToolWithErrors(chip + "erase").exitCode, 0);
    // A log that cannot be had either, whatever the size of the user's own:
    // its folder is a file.
    const std::string db = "--db " + Quote(dir.Write("not-a-folder", "") + "/log.sqlite") + " ";
    // 64 KiB takes the chip's file and the messages, not the trace of a program.
    const auto result = RunToolWithErrors("trap '' XFSZ; ulimit -f 64; " + chip + db + "--trace " +
                                          Quote(trace) + " program " + Quote(firmware));
    EXPECT_EQ(result.exitCode, 2);
    // The message is the outcome's, a file error, and goes on to what the chip holds;
    // the log could not be written either, and says so first.
    ASSERT_EQ(result.errLines.size(), 2U) << Joined(result.errLines);
    EXPECT_EQ(result.errLines[0].rfind("korvex-cli: note: the log is not written: ", 0), 0U)
        << result.errLines[0];
    EXPECT_EQ(result.errLines[1], "korvex-cli: cannot write the trace " + trace +
                                      ": File too large (the file is as it was before this "
                                      "command); the command itself succeeded: programmed 23 "
                                      "words and verified them; the data EEPROM was erased; "
                                      "checksum 375FH");
    EXPECT_EQ(Slurp(trace), "an old trace\n");
    // A script reading the JSON finds the same: the outcome, and a message of it.
    const auto json =
        RunToolWithErrors("trap '' XFSZ; ulimit -f 64; " + chip + db + "--json --trace " +
                          Quote(trace) + " program " + Quote(firmware));
    ASSERT_EQ(json.lines.size(), 1U) << Joined(json.errLines);
    const auto report = nlohmann::json::parse(json.lines[0]);
    EXPECT_EQ(report["outcome"], "file-error");
    EXPECT_EQ(report["exit_status"], 2);
    EXPECT_EQ(report["message"], "cannot write the trace " + trace +
                                     ": File too large (the file is as it was before this "
                                     "command); the command itself succeeded: programmed 23 words "
                                     "and verified them; the data EEPROM was erased; checksum "
                                     "375FH");
    EXPECT_EQ(RunToolWithErrors(chip + "verify " + Quote(firmware)).exitCode, 0);
}

// Ctrl+C while another command holds the chip's file: said, nothing done.
TEST_F(CliFiles, AnInterruptWhileWaitingForTheChipsFileEndsTheCommand) {
    const std::string before = Slurp(state);
    const auto result =
        RunToolWithErrors("(flock -x " + Quote(state) + " sleep 3 >/dev/null 2>&1 &); sleep 0.3; " +
                          chip + "erase & pid=$!; " + "sleep 0.7; kill -INT $pid; wait $pid");
    EXPECT_EQ(result.exitCode, 130);
    ASSERT_EQ(result.errLines.size(), 2U) << Joined(result.errLines);
    EXPECT_EQ(result.errLines[0],
              "korvex-cli: waiting for " + state + ": another command is using it");
    EXPECT_EQ(result.errLines[1], "korvex-cli: interrupted while waiting for " + state +
                                      ", which another command is using: nothing was done");
    EXPECT_EQ(Slurp(state), before);
}

// A file this user may read but not write: the commands that only read the
// chip work, the ones that change it are refused before the chip is touched.
TEST_F(CliFiles, AReadOnlyChipFileCanBeReadButNotChanged) {
    ASSERT_EQ(::chmod(state.c_str(), 0444), 0);
    ASSERT_EQ(::chmod(dir.Path("").c_str(), 0755), 0);
    // As root every file is writable: the commands run as nobody then, with a
    // state folder (the calibration log, the production log) nobody may write.
    const std::string nobodysState = dir.Path("state");
    ASSERT_TRUE(std::filesystem::create_directory(nobodysState));
    ASSERT_EQ(::chmod(nobodysState.c_str(), 0777), 0);
    const std::string as = ::geteuid() == 0
                               ? "XDG_STATE_HOME=" + Quote(nobodysState) +
                                     " setpriv --reuid=65534 --regid=65534 --clear-groups "
                               : "";
    EXPECT_EQ(RunToolWithErrors(as + chip + "verify " + Quote(firmware)).exitCode, 0);
    EXPECT_EQ(RunToolWithErrors(as + chip + "id").exitCode, 0);
    const std::string before = Slurp(state);
    const auto erase = RunToolWithErrors(as + chip + "erase");
    EXPECT_EQ(erase.exitCode, 2);
    EXPECT_EQ(Joined(erase.errLines), "korvex-cli: the simulated chip's file " + state +
                                          " cannot be written, and erase changes the chip\n");
    EXPECT_EQ(Slurp(state), before);
}

// A command killed (SIGKILL, nothing to clean up with) while it waits for the
// chip's file leaves the temporary files of the file it reads into and of its
// trace; the next command that writes those files removes them.
TEST_F(CliFiles, TheTemporaryFilesOfAKilledCommandAreRemovedByTheNext) {
    const std::string out = dir.Write("out.hex", "the user's old copy\n");
    const std::string trace = dir.Path("wire.txt");
    const std::string read = chip + "--trace " + Quote(trace) + " read " + Quote(out);
    RunToolWithErrors("(flock -x " + Quote(state) + " sleep 1.2 >/dev/null 2>&1 &); sleep 0.3; " +
                      read + " >/dev/null 2>&1 & pid=$!; sleep 0.5; kill -KILL $pid; wait $pid");
    const auto temporaries = [this] {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path(""))) {
            const std::string name = entry.path().filename().string();
            if (name.find(".korvex-") != std::string::npos) {
                names.push_back(name);
            }
        }
        return names;
    };
    ASSERT_EQ(temporaries().size(), 2U) << "the kill came before the files were made";
    EXPECT_EQ(Slurp(out), "the user's old copy\n");
    const auto again = RunToolWithErrors(read);
    EXPECT_EQ(again.exitCode, 0) << Joined(again.errLines);
    EXPECT_EQ(temporaries(), std::vector<std::string>{});
}

} // namespace
} // namespace korvex
