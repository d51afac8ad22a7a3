// SPDX-License-Identifier: GPL-3.0-or-later
#include "LockedFile.h"

#include "AtomicFile.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace korvex::platform {

namespace {

constexpr std::size_t kLargestLockedFile = std::size_t{16} << 20;

bool SameFile(int fd, const std::string& path) {
    struct stat open {};
    struct stat named {};
    return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

} // namespace

std::optional<LockedFile> LockedFile::Open(const std::string& path, std::string& error,
                                           int patienceMs, const std::function<void()>& waiting,
                                           const std::function<bool()>& stop) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    bool told = false;
    for (;;) {
        bool made = false;
        bool readOnly = false;
        int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd < 0 && (errno == EACCES || errno == EROFS)) {
            fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            readOnly = fd >= 0;
        }
        if (fd < 0 && errno == ENOENT) {
            fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            made = fd >= 0;
            if (fd < 0 && errno == EEXIST) {
                continue; // another command made it first
            }
        }
        if (fd < 0) {
            error = ErrorText(errno);
            return std::nullopt;
        }
        // A file opened for reading is locked the same way: flock does not ask
        // for write access.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const bool held = errno == EWOULDBLOCK;
            if (!held || std::chrono::steady_clock::now() >= deadline || (stop && stop())) {
                error = held ? "another command is using it" : ErrorText(errno);
                ::close(fd);
                return std::nullopt;
            }
            if (!told && waiting) {
                waiting();
                told = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!SameFile(fd, path)) {
            ::close(fd); // replaced or removed while we waited: take the new one
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            error = "not a regular file";
            ::close(fd);
            return std::nullopt;
        }
        if (static_cast<std::size_t>(info.st_size) > kLargestLockedFile) {
            error = "larger than 16 MiB";
            ::close(fd);
            return std::nullopt;
        }
        std::string contents(static_cast<std::size_t>(info.st_size), '\0');
        std::size_t got = 0;
        while (got < contents.size()) {
            const ssize_t n =
                ::pread(fd, contents.data() + got, contents.size() - got, static_cast<off_t>(got));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                error = n < 0 ? ErrorText(errno) : "it shrank while being read";
                ::close(fd);
                return std::nullopt;
            }
            got += static_cast<std::size_t>(n);
        }
        return LockedFile(path, fd, made, readOnly, std::move(contents));
    }
}

LockedFile::LockedFile(std::string path, int fd, bool made, bool readOnly, std::string contents)
    : path_(std::move(path)), fd_(fd), made_(made), readOnly_(readOnly),
      contents_(std::move(contents)) {}

LockedFile::LockedFile(LockedFile&& other) noexcept
    : path_(std::move(other.path_)), fd_(other.fd_), made_(other.made_), readOnly_(other.readOnly_),
      contents_(std::move(other.contents_)) {
    other.fd_ = -1;
    other.made_ = false;
}

LockedFile& LockedFile::operator=(LockedFile&& other) noexcept {
    if (this != &other) {
        Release();
        path_ = std::move(other.path_);
        fd_ = other.fd_;
        made_ = other.made_;
        readOnly_ = other.readOnly_;
        contents_ = std::move(other.contents_);
        other.fd_ = -1;
        other.made_ = false;
    }
    return *this;
}

LockedFile::~LockedFile() {
    Release();
}

void LockedFile::Release() {
    if (fd_ < 0) {
        return;
    }
    struct stat info {};
    if (made_ && ::fstat(fd_, &info) == 0 && info.st_size == 0 && SameFile(fd_, path_)) {
        ::unlink(path_.c_str()); // still holding the lock: nobody else read it
    }
    ::close(fd_); // releases the lock
    fd_ = -1;
}

} // namespace korvex::platform
