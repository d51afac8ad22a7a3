// SPDX-License-Identifier: GPL-3.0-or-later
#include "AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace korvex::platform {

namespace {

std::string FolderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

constexpr std::string_view kTemporaryTag = ".korvex-";
constexpr std::size_t kRandomPart = 6; // mkstemp's XXXXXX

// The process whose temporary file `name` is, for `base` (FILE's last part):
// base.korvex-PID-XXXXXX, PID digits, X letters and digits; 0 for any other name.
pid_t WriterOf(std::string_view name, std::string_view base) {
    if (name.size() <= base.size() + kTemporaryTag.size() + kRandomPart + 1 ||
        name.substr(0, base.size()) != base ||
        name.substr(base.size(), kTemporaryTag.size()) != kTemporaryTag) {
        return 0;
    }
    const std::string_view rest = name.substr(base.size() + kTemporaryTag.size());
    const std::string_view digits = rest.substr(0, rest.size() - kRandomPart - 1);
    const std::string_view random = rest.substr(rest.size() - kRandomPart);
    if (digits.empty() || digits.size() > 9 || rest[digits.size()] != '-' ||
        digits.find_first_not_of("0123456789") != std::string_view::npos ||
        random.find_first_not_of(
            "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789") !=
            std::string_view::npos) {
        return 0;
    }
    pid_t pid = 0;
    for (char c : digits) {
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

std::string BaseOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view contents) {
    while (!contents.empty()) {
        const ssize_t n = ::write(fd, contents.data(), contents.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

} // namespace

std::string ErrorText(int error) {
    return std::strerror(error);
}

int RemoveStaleTemporaries(const std::string& path) {
    const std::string folder = FolderOf(path);
    const std::string base = BaseOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const pid_t pid = WriterOf(entry->d_name, base);
        if (pid <= 0 || ::kill(pid, 0) == 0 || errno != ESRCH) {
            continue; // not ours, or its writer may still be at work
        }
        // The writer's lock, too: a process of another PID namespace has
        // another number for the same file, and its lock is seen here.
        const int fd = ::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) {
            continue;
        }
        struct stat info {};
        if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::unlinkat(::dirfd(dir), entry->d_name, 0) == 0) {
            ++removed;
        }
        ::close(fd);
    }
    ::closedir(dir);
    return removed;
}

std::optional<std::string> FileBehind(const std::string& path, std::string& error) {
    std::filesystem::path file(path);
    std::error_code failed;
    // A link is followed to the file it names, however many links there are
    // on the way, so that the file is replaced, not the link.
    for (int links = 0; std::filesystem::is_symlink(file, failed); ++links) {
        if (links == 40) {
            error = ErrorText(ELOOP);
            return std::nullopt;
        }
        const std::filesystem::path target = std::filesystem::read_symlink(file, failed);
        if (failed) {
            error = failed.message();
            return std::nullopt;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    struct stat existing {};
    if (::stat(file.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
        // A device, a FIFO or a folder is never replaced by a file.
        error = S_ISDIR(existing.st_mode) ? ErrorText(EISDIR) : "not a regular file";
        return std::nullopt;
    }
    return file.string();
}

std::optional<AtomicFile> AtomicFile::Begin(const std::string& named, std::string& error) {
    if (named.empty()) {
        error = "no file name";
        return std::nullopt;
    }
    const std::optional<std::string> behind = FileBehind(named, error);
    if (!behind) {
        return std::nullopt;
    }
    const std::string& path = *behind;
    RemoveStaleTemporaries(path);
    struct stat existing {};
    std::string name = path + std::string(kTemporaryTag) + std::to_string(::getpid()) + "-XXXXXX";
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrorText(errno);
        return std::nullopt;
    }
    ::flock(fd, LOCK_EX); // held until the file is renamed or removed
    // The new file keeps the old one's permissions; a new one gets the usual.
    const mode_t umask = ::umask(0);
    ::umask(umask);
    ::fchmod(fd, ::stat(path.c_str(), &existing) == 0 ? existing.st_mode & 07777 : 0666 & ~umask);
    return AtomicFile(path, buffer.data(), fd);
}

AtomicFile::AtomicFile(std::string path, std::string temporary, int fd)
    : path_(std::move(path)), temporary_(std::move(temporary)), fd_(fd) {}

AtomicFile::AtomicFile(AtomicFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::move(other.temporary_)), fd_(other.fd_) {
    other.fd_ = -1;
    other.temporary_.clear();
}

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
    if (this != &other) {
        Discard();
        path_ = std::move(other.path_);
        temporary_ = std::move(other.temporary_);
        fd_ = other.fd_;
        other.fd_ = -1;
        other.temporary_.clear();
    }
    return *this;
}

AtomicFile::~AtomicFile() {
    Discard();
}

void AtomicFile::Discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool AtomicFile::Write(std::string_view contents, std::string& error) {
    if (fd_ < 0) {
        error = "already written";
        return false;
    }
    if (!WriteAll(fd_, contents)) {
        error = ErrorText(errno);
        return false;
    }
    return true;
}

bool AtomicFile::Commit(std::string_view contents, std::string& error) {
    if (fd_ < 0) {
        error = "already written";
        return false;
    }
    if (!WriteAll(fd_, contents) || ::fsync(fd_) != 0) {
        error = ErrorText(errno);
        return false;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        error = ErrorText(errno);
        return false;
    }
    fd_ = -1;
    if (::rename(temporary_.c_str(), path_.c_str()) != 0) {
        error = ErrorText(errno);
        return false;
    }
    temporary_.clear();
    // The rename itself reaches the disk with the folder.
    const int folder = ::open(FolderOf(path_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

} // namespace korvex::platform
