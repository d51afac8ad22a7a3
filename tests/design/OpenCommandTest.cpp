// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenCommand.h"
#include "HexFile.h"
#include "TempDir.h"
#include "TraceView.h"
#include "WireRecorder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <memory>
#include <string>
#include <sys/stat.h>

namespace korvex {
namespace {

using Lines = std::vector<std::string>;

class OpenFixture : public ::testing::Test {
protected:
    // Opens `path` as if chosen in the dialog; returns the events of the view.
    bool Open(const std::string& path) {
        TraceView view(events.Sink(), path, 1, 1);
        const bool loaded = OpenHexFile(*state, view);
        programEnabled = programEnabled || view.programEnabled;
        return loaded;
    }
    std::string Text() const {
        return std::string(state->HexText.data(), static_cast<std::size_t>(state->HexLength + 1));
    }

    testing::TempDir dir;
    TraceLines events;
    std::unique_ptr<ProgrammerState> state = std::make_unique<ProgrammerState>();
    bool programEnabled = false;
};

TEST_F(OpenFixture, ShowsTheCountAndKeepsTheWholeText) {
    const std::string text = ":0400000001020304F2\r\n:00000001FF\r\n";
    const std::string path = dir.Write("two.hex", text);
    ASSERT_TRUE(Open(path));
    EXPECT_EQ(events.lines, (Lines{"caption Korvex - " + path, "edit1   2"}));
    EXPECT_EQ(state->TotalWords, 2);
    EXPECT_EQ(state->HexLength, static_cast<int32_t>(text.size()) - 1);
    EXPECT_EQ(Text(), text);
    EXPECT_TRUE(programEnabled);
    EXPECT_EQ(state->HexFile, nullptr);
}

TEST_F(OpenFixture, TextEndsAtTheFirstCtrlZ) {
    ASSERT_TRUE(
        Open(dir.Write("z.hex", std::string(":0200000001020C\r\n\x1A:0200100001020C\r\n"))));
    EXPECT_EQ(Text(), ":0200000001020C\r\n");
    EXPECT_EQ(state->TotalWords, 1);
}

TEST_F(OpenFixture, EmptyFileLoadsWithLengthMinusOne) {
    ASSERT_TRUE(Open(dir.Write("empty.hex", "")));
    EXPECT_EQ(state->HexLength, -1);
    EXPECT_EQ(state->TotalWords, 0);
    EXPECT_EQ(events.lines.back(), "edit1   0");
}

TEST_F(OpenFixture, KeepsNulBytesAndEveryOtherCharacterAsTheyAre) {
    const std::string text("\0:\n\r\xFF\x7F", 6);
    ASSERT_TRUE(Open(dir.Write("raw.hex", text)));
    EXPECT_EQ(Text(), text);
}

TEST_F(OpenFixture, ASecondFileReplacesTheFirst) {
    ASSERT_TRUE(Open(
        dir.Write("long.hex", ":0400000001020304F2\r\n:0400100001020304E2\r\n:00000001FF\r\n")));
    ASSERT_TRUE(Open(dir.Write("short.hex", ":00000001FF\r\n")));
    EXPECT_EQ(Text(), ":00000001FF\r\n");
    EXPECT_EQ(state->TotalWords, 0);
}

TEST_F(OpenFixture, CancelChangesNothing) {
    struct Cancelling : TraceView {
        using TraceView::TraceView;
        std::optional<std::string> ChooseFile() override { return std::nullopt; }
    } view(events.Sink(), "", 1, 1);
    state->TotalWords = 7;
    EXPECT_FALSE(OpenHexFile(*state, view));
    EXPECT_TRUE(events.lines.empty());
    EXPECT_EQ(state->TotalWords, 7);
}

// A failed Open leaves the caption, the count, the text and the Program
// controls as they were, so Program still writes the file the caption names.
class FailedOpen : public OpenFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(Open(dir.Write("good.hex", kGood)));
        events.lines.clear();
        programEnabled = false;
    }
    void ExpectUnchanged() {
        EXPECT_EQ(state->TotalWords, 2);
        EXPECT_EQ(Text(), kGood);
        EXPECT_FALSE(programEnabled);
        EXPECT_EQ(state->HexFile, nullptr);
    }
    const std::string kGood = ":0400000001020304F2\r\n:00000001FF\r\n";
};

TEST_F(FailedOpen, MissingFile) {
    EXPECT_FALSE(Open(dir.Path("missing.hex")));
    EXPECT_EQ(events.lines, (Lines{"error File not found."}));
    ExpectUnchanged();
}

TEST_F(FailedOpen, Directory) {
    EXPECT_FALSE(Open(dir.Path("")));
    EXPECT_EQ(events.lines, (Lines{"error File access denied."}));
    ExpectUnchanged();
}

TEST_F(FailedOpen, FolderInThePathIsAFile) {
    EXPECT_FALSE(Open(dir.Write("plain", "x") + "/inside.hex"));
    EXPECT_EQ(events.lines, (Lines{"error Invalid filename."}));
    ExpectUnchanged();
}

TEST_F(FailedOpen, FifoIsRefusedWithoutBlocking) {
    const std::string fifo = dir.Path("pipe.hex");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Open(fifo));
    EXPECT_EQ(events.lines, (Lines{"error File access denied."}));
    ExpectUnchanged();
}

TEST_F(FailedOpen, EndlessDeviceIsRefused) {
    EXPECT_FALSE(Open("/dev/zero"));
    EXPECT_EQ(events.lines, (Lines{"error File access denied."}));
    ExpectUnchanged();
}

TEST_F(FailedOpen, TooLargeFileIsRefusedWithAMessage) {
    EXPECT_FALSE(Open(dir.Write("big.hex", std::string(50002, '\n'))));
    EXPECT_EQ(events.lines, (Lines{"message File too large ! (more than 50001 characters)"}));
    ExpectUnchanged();
}

TEST_F(OpenFixture, FileOfExactlyTheBufferSizeLoads) {
    std::string text(kHexTextSize, '\n');
    text[0] = ':';
    ASSERT_TRUE(Open(dir.Write("full.hex", text)));
    EXPECT_EQ(state->HexLength, kHexTextSize - 1);
    // What follows a Ctrl-Z does not count toward the size.
    ASSERT_TRUE(Open(dir.Write("tail.hex", text + "\x1A" + std::string(100, 'x'))));
    EXPECT_EQ(state->HexLength, kHexTextSize - 1);
}

TEST(FileErrorText, OperatingSystemErrors) {
    const std::pair<int, const char*> cases[] = {{ENOENT, "File not found."},
                                                 {EACCES, "File access denied."},
                                                 {EPERM, "File access denied."},
                                                 {EISDIR, "File access denied."},
                                                 {EMFILE, "Too many open files."},
                                                 {ENFILE, "Too many open files."},
                                                 {ENAMETOOLONG, "Invalid filename."},
                                                 {ENOTDIR, "Invalid filename."},
                                                 {EIO, "I/O error 5."},
                                                 {ENOSPC, "I/O error 28."}};
    for (const auto& [error, text] : cases) {
        EXPECT_EQ(FileErrorText(error), text) << error;
    }
}

} // namespace
} // namespace korvex
