// SPDX-License-Identifier: GPL-3.0-or-later
// The temporary files a killed writer leaves beside a file: the next writer of
// that file removes them, and nothing else, not a file of a writer still at
// work nor any file of another name.
#include "AtomicFile.h"
#include "TempDir.h"
#include "TextFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace korvex {
namespace {

// A process id that is certainly gone: a child that has ended and been reaped.
pid_t GonePid() {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(0);
    }
    ::waitpid(pid, nullptr, 0);
    return pid;
}

std::set<std::string> NamesIn(const std::string& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

TEST(AtomicFile, TheNextWriterRemovesWhatAKilledOneLeftAndNothingElse) {
    testing::TempDir dir;
    const std::string gone = std::to_string(GonePid());
    const std::string alive = std::to_string(::getpid());
    const std::set<std::string> kept = {
        "out.hex",
        "out.hex.korvex-" + alive + "-Ab12Cd", // its writer is at work
        "out.hex.korvex-" + gone + "-Ab12C",   // not the name a writer makes
        "out.hex.korvex-" + gone + "-Ab12Cde",
        "out.hex.korvex-" + gone + "-Ab1.Cd",
        "out.hex.korvex-" + gone + "Ab12Cd",
        "out.hex.korvex--Ab12Cd",
        "out.hex.korvex-x" + gone + "-Ab12Cd",
        "out.hex.Ab12Cd", // an older version's or the user's own
        "out.hex.backup",
        "other.hex.korvex-" + gone + "-Ab12Cd", // another file's
    };
    for (const std::string& name : kept) {
        dir.Write(name, "keep\n");
    }
    dir.Write("out.hex.korvex-" + gone + "-Ab12Cd", "stale\n");
    dir.Write("out.hex.korvex-" + gone + "-zzzzzz", "stale\n");
    std::filesystem::create_directory(dir.Path("out.hex.korvex-" + gone + "-Folder"));

    std::string error;
    auto file = platform::AtomicFile::Begin(dir.Path("out.hex"), error);
    ASSERT_TRUE(file) << error;
    std::set<std::string> expected = kept;
    expected.insert("out.hex.korvex-" + gone + "-Folder"); // not a file
    std::set<std::string> now = NamesIn(dir.Path(""));
    // Its own temporary file is there too, named as the others were.
    const std::string own = "out.hex.korvex-" + alive + "-";
    std::size_t owns = 0;
    for (auto it = now.begin(); it != now.end();) {
        if (it->rfind(own, 0) == 0 && kept.count(*it) == 0) {
            ++owns;
            it = now.erase(it);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(owns, 1U);
    EXPECT_EQ(now, expected);
    ASSERT_TRUE(file->Commit("new\n", error)) << error;
    EXPECT_EQ(testing::Slurp(dir.Path("out.hex")), "new\n");
    for (const std::string& name : kept) {
        if (name != "out.hex") {
            EXPECT_EQ(testing::Slurp(dir.Path(name)), "keep\n") << name;
        }
    }
}

// A writer's lock marks its file as in use even where its process id cannot
// be seen (another PID namespace): a locked file is kept whatever its name says.
TEST(AtomicFile, ALockedTemporaryFileIsKept) {
    testing::TempDir dir;
    std::string error;
    auto first = platform::AtomicFile::Begin(dir.Path("out.hex"), error);
    ASSERT_TRUE(first) << error;
    std::string temporary;
    for (const std::string& name : NamesIn(dir.Path(""))) {
        temporary = name;
    }
    // Its name, with the number of a process that is gone: the lock still holds it.
    const std::string renamed = "out.hex.korvex-" + std::to_string(GonePid()) + "-Ab12Cd";
    std::filesystem::rename(dir.Path(temporary), dir.Path(renamed));
    EXPECT_EQ(platform::RemoveStaleTemporaries(dir.Path("out.hex")), 0);
    EXPECT_TRUE(std::filesystem::exists(dir.Path(renamed)));
}

} // namespace
} // namespace korvex
