// SPDX-License-Identifier: GPL-3.0-or-later
// A user's file replaced whole or not at all: the new contents go to a
// temporary file in the same folder, which is synced and renamed over the old
// one, so that a full disk, a crash or a kill leaves the old file as it was.
// The temporary file is made first, so that a folder that cannot take the file
// is found before any work is done. It is named FILE.korvex-PID-XXXXXX (PID the
// process writing it) and locked while it is written; one that a kill left
// behind is removed by the next Begin for FILE: only a regular file of this
// user, of exactly that name, whose process is gone and whose lock is free.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvex::platform {

class AtomicFile {
public:
    // Nothing, with the reason in `error`, when the folder cannot take the file
    // or `path` is not a file (a device, a FIFO, a folder). A symbolic link is
    // followed: the file it names is replaced.
    static std::optional<AtomicFile> Begin(const std::string& path, std::string& error);

    AtomicFile(AtomicFile&& other) noexcept;
    AtomicFile& operator=(AtomicFile&& other) noexcept;
    AtomicFile(const AtomicFile&) = delete;
    ~AtomicFile(); // an uncommitted temporary file is removed

    // Adds to the new contents, for a file written as it comes; false with the
    // reason in `error`.
    bool Write(std::string_view contents, std::string& error);
    // Writes what is left, syncs and renames; false with the reason in `error`.
    bool Commit(std::string_view contents, std::string& error);

    const std::string& Path() const { return path_; }

private:
    AtomicFile(std::string path, std::string temporary, int fd);
    void Discard();

    std::string path_;
    std::string temporary_;
    int fd_ = -1;
};

// The file a path names once symbolic links are followed (the path itself when
// it names nothing yet); nothing, with the reason in `error`, when it is a
// device, a FIFO or a folder.
std::optional<std::string> FileBehind(const std::string& path, std::string& error);

// Removes the temporary files of `path` that a killed writer left (see above);
// Begin does it first. The number removed.
int RemoveStaleTemporaries(const std::string& path);

// "No space left on device", the reason of an errno.
std::string ErrorText(int error);

} // namespace korvex::platform
