// SPDX-License-Identifier: GPL-3.0-or-later
#include "HexFile.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

namespace korvex {

std::string FileErrorText(int error) {
    switch (error) {
    case ENOENT:
        return "File not found.";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
    case ELOOP:
    case EILSEQ:
        return "Invalid filename.";
    case EMFILE:
    case ENFILE:
        return "Too many open files.";
    case EACCES:
    case EPERM:
    case EISDIR:
        return "File access denied.";
    default:
        return "I/O error " + std::to_string(error) + ".";
    }
}

namespace {

HexFileText Failure(int error) {
    HexFileText result;
    result.outcome = HexFileText::Outcome::Failed;
    result.errorText = FileErrorText(error);
    return result;
}

// Closes the handle on every way out of the reader.
struct OpenFile {
    explicit OpenFile(std::FILE*& h) : handle(h) {}
    ~OpenFile() {
        if (handle != nullptr) {
            std::fclose(handle);
            handle = nullptr;
        }
    }
    std::FILE*& handle;
};

} // namespace

HexFileText ReadHexFile(const std::string& path, std::size_t limit, std::FILE*& handle) {
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec) {
        return Failure(ec.value());
    }
    if (!std::filesystem::is_regular_file(status)) {
        // A folder, a FIFO or a device is no file we can read.
        return Failure(EACCES);
    }
    errno = 0;
    handle = std::fopen(path.c_str(), "rb");
    if (handle == nullptr) {
        return Failure(errno != 0 ? errno : EIO);
    }
    OpenFile closer(handle);

    HexFileText result;
    char chunk[4096];
    for (;;) {
        const std::size_t got = std::fread(chunk, 1, sizeof chunk, handle);
        for (std::size_t i = 0; i < got; ++i) {
            if (chunk[i] == kCtrlZ) {
                result.outcome = HexFileText::Outcome::Read;
                return result;
            }
            if (result.text.size() == limit) {
                result.outcome = HexFileText::Outcome::TooLarge;
                result.text.clear();
                return result;
            }
            result.text.push_back(chunk[i]);
        }
        if (got < sizeof chunk) {
            if (std::ferror(handle)) {
                return Failure(errno != 0 ? errno : EIO);
            }
            result.outcome = HexFileText::Outcome::Read;
            return result;
        }
    }
}

} // namespace korvex
