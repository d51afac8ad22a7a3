// SPDX-License-Identifier: GPL-3.0-or-later
// A file one command has to itself for as long as it runs: opened (made when
// it does not exist yet), locked with flock, and read. Another command waits
// for the lock, for a while; one that has replaced the file meanwhile (see
// AtomicFile) is noticed, and the new file is opened and locked instead.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace korvex::platform {

class LockedFile {
public:
    // Nothing, with the reason in `error`, when the file cannot be had within
    // `patienceMs` (another command holds it), `stop` says to give up waiting,
    // or it cannot be read. `waiting` is called once when another command holds
    // it. A file this process may read but not write is opened for reading.
    static std::optional<LockedFile> Open(const std::string& path, std::string& error,
                                          int patienceMs = 10'000,
                                          const std::function<void()>& waiting = {},
                                          const std::function<bool()>& stop = {});

    LockedFile(LockedFile&& other) noexcept;
    LockedFile& operator=(LockedFile&& other) noexcept;
    LockedFile(const LockedFile&) = delete;
    // Unlocks; a file this command made and never filled is removed again.
    ~LockedFile();

    const std::string& Contents() const { return contents_; }
    // Opened for reading only: the file cannot be written by this process.
    bool ReadOnly() const { return readOnly_; }
    // The file was made by this command: it did not exist.
    bool Made() const { return made_; }
    // The file was replaced by this command (AtomicFile): nothing to remove.
    void Replaced() { made_ = false; }

private:
    LockedFile(std::string path, int fd, bool made, bool readOnly, std::string contents);
    void Release();

    std::string path_;
    int fd_ = -1;
    bool made_ = false;
    bool readOnly_ = false;
    std::string contents_;
};

} // namespace korvex::platform
