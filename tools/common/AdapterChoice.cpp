// SPDX-License-Identifier: GPL-3.0-or-later
#include "AdapterChoice.h"

#include "AdapterFile.h"
#include "BuiltInAdapters.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace korvex::tools {

namespace {

constexpr std::uintmax_t kLargestFile = 64 * 1024; // an adapter is a dozen lines
constexpr const char* kSuffix = ".conf";

bool IsPath(const std::string& text) {
    const std::size_t suffix = std::strlen(kSuffix);
    return text.find('/') != std::string::npos ||
           (text.size() > suffix && text.compare(text.size() - suffix, suffix, kSuffix) == 0);
}

AdapterChoice ReadFile(const std::string& path, const std::string& name, PortKind kind) {
    AdapterChoice choice;
    choice.file = path;
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error || !std::filesystem::is_regular_file(status)) {
        choice.error = "cannot read the adapter file " + path + ": " +
                       (error                                   ? std::strerror(error.value())
                        : std::filesystem::is_directory(status) ? std::strerror(EISDIR)
                                                                : "not a regular file");
        return choice;
    }
    if (std::filesystem::file_size(path, error) > kLargestFile) {
        choice.error = "the adapter file " + path + " is larger than 64 KiB: not an adapter file";
        return choice;
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in && !in.eof()) {
        choice.error = "cannot read the adapter file " + path + ": " + std::strerror(errno);
        return choice;
    }
    AdapterReading reading = ReadAdapterFile(text.str(), kind, name);
    if (!reading.adapter) {
        choice.error = path + ": " + reading.error;
        return choice;
    }
    choice.adapter = std::move(reading.adapter);
    return choice;
}

} // namespace

std::string UserAdapterFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config != nullptr && config[0] == '/') {
        base = config; // XDG base directories: a relative one is ignored
    } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        base = std::string(home) + "/.config";
    } else {
        return {};
    }
    return base + "/korvex/adapters";
}

std::vector<std::string> UserAdapterNames() {
    std::vector<std::string> names;
    const std::string folder = UserAdapterFolder();
    std::error_code error;
    if (folder.empty()) {
        return names;
    }
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        const std::filesystem::path& path = entry.path();
        if (path.extension() == kSuffix && entry.is_regular_file(error)) {
            names.push_back(path.stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

AdapterChoice ChooseAdapter(const std::string& text, PortKind kind) {
    if (IsPath(text)) {
        return ReadFile(text, std::filesystem::path(text).stem().string(), kind);
    }
    if (const BuiltInAdapter* row = FindBuiltInAdapter(text)) {
        AdapterChoice choice;
        if (const PortKind its = row->adapter.kind; its != kind) {
            if (its == PortKind::Parallel && kind == PortKind::Gpio) {
                choice.error = text + " is a parallel-port adapter; a GPIO chip's adapter is " +
                               BuiltInAdapterNames(PortKind::Gpio) +
                               ", or a file of its lines (--adapter FILE)";
            } else if (its == PortKind::Gpio && kind == PortKind::Parallel) {
                choice.error = text + " is an adapter on a GPIO chip's lines: use it with -p gpio";
            } else {
                choice.error = text + " is " + (its == PortKind::Ftdi ? "an " : "a ") +
                               PortKindName(its) + " adapter, not one for this port";
            }
            return choice;
        }
        choice.adapter = row->adapter;
        return choice;
    }
    const std::string folder = UserAdapterFolder();
    const std::string path = folder + "/" + text + kSuffix;
    std::error_code error;
    if (!folder.empty() && std::filesystem::exists(path, error)) {
        return ReadFile(path, text, kind);
    }
    AdapterChoice choice;
    choice.unknownName = true;
    choice.error =
        "no adapter is called " + text.substr(0, 64) + ": the built-in ones are " +
        BuiltInAdapterNames() + " (on a parallel port), " + BuiltInAdapterNames(PortKind::Gpio) +
        " (on a GPIO chip), " + BuiltInAdapterNames(PortKind::Ftdi) + " (on an FTDI chip) and " +
        BuiltInAdapterNames(PortKind::Serial) + " (on a serial port)" +
        (folder.empty() ? std::string() : ", and your own are files NAME.conf in " + folder) +
        " (korvex-cli adapters lists them)";
    return choice;
}

} // namespace korvex::tools
