// SPDX-License-Identifier: GPL-3.0-or-later
#include "CalibrationLog.h"

#include "Configuration.h"
#include "HexText.h"
#include "MemoryMap.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

namespace korvex::jobs {

namespace {

constexpr const char* kSimulated = "simulated";

std::string ErrorText(int error) {
    return std::strerror(error);
}

std::string Now() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

std::string Hex(const std::optional<uint16_t>& value) {
    return value ? HexH(*value) : "-";
}

std::optional<uint16_t> ParseHex(const std::string& text) {
    if (text.size() != 5 || text.back() != 'H') {
        return std::nullopt;
    }
    const std::string digits = text.substr(0, 4);
    char* end = nullptr;
    const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    if (end == nullptr || *end != '\0' || value > 0x3FFF) {
        return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

// Makes the folder and those above it, each for the user alone.
bool MakeFolders(const std::string& folder, std::string& error) {
    std::string path;
    std::stringstream parts(folder);
    std::string part;
    if (!folder.empty() && folder.front() == '/') {
        path = "/";
    }
    while (std::getline(parts, part, '/')) {
        if (part.empty()) {
            continue;
        }
        path += (path.empty() || path.back() == '/' ? "" : "/") + part;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
            error = "cannot make " + path + ": " + ErrorText(errno);
            return false;
        }
    }
    return true;
}

bool WriteAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace

CalibrationLog::CalibrationLog(std::string path, bool simulated)
    : path_(std::move(path)), simulated_(simulated) {}

std::string CalibrationLog::Path(std::string* error) const {
    if (!path_.empty()) {
        return path_;
    }
    const char* state = std::getenv("XDG_STATE_HOME");
    if (state != nullptr && state[0] == '/') {
        return std::string(state) + "/korvex/calibration.log";
    }
    const char* home = std::getenv("HOME");
    if (home != nullptr && home[0] == '/') {
        return std::string(home) + "/.local/state/korvex/calibration.log";
    }
    if (error != nullptr) {
        *error = "neither XDG_STATE_HOME nor HOME names a folder for the calibration log";
    }
    return {};
}

std::string CalibrationLog::LineOf(const Device& device, const FactoryValues& values,
                                   const std::string& time) const {
    const uint16_t bits = device.family->factory.configBits;
    std::string line = time + " " + device.name + " id=" + HexH(values.deviceIdWord) +
                       " osccal=" + Hex(values.osccal) +
                       " bandgap=" + (values.bandgap ? BitsOf(*values.bandgap, bits) : "-") +
                       " words=";
    if (values.words.empty()) {
        line += "-";
    }
    for (std::size_t i = 0; i < values.words.size(); ++i) {
        line += (i == 0 ? "" : ",") + HexH(memory::CalibrationWord(device, i)) + ":" +
                HexH(values.words[i]);
    }
    return simulated_ ? line + " " + kSimulated : line;
}

std::optional<std::pair<std::string, LoggedValues>>
CalibrationLog::ParseLine(const std::string& line, bool simulated) {
    std::istringstream in(line);
    std::vector<std::string> fields;
    for (std::string field; in >> field;) {
        fields.push_back(field);
    }
    const bool isSimulated = fields.size() == 7 && fields[6] == kSimulated;
    if ((fields.size() != 6 && !isSimulated) || isSimulated != simulated) {
        return std::nullopt;
    }
    const auto value = [&fields](std::size_t i, const char* key) -> std::optional<std::string> {
        const std::string prefix = std::string(key) + "=";
        if (fields[i].rfind(prefix, 0) != 0) {
            return std::nullopt;
        }
        return fields[i].substr(prefix.size());
    };
    const auto id = value(2, "id");
    const auto osccal = value(3, "osccal");
    const auto bandgap = value(4, "bandgap");
    const auto words = value(5, "words");
    if (!id || !osccal || !bandgap || !words || !ParseHex(*id)) {
        return std::nullopt;
    }
    LoggedValues logged;
    logged.time = fields[0];
    logged.values.deviceIdWord = *ParseHex(*id);
    logged.values.osccal = ParseHex(*osccal);
    if (*bandgap != "-") {
        uint16_t bits = 0;
        for (char c : *bandgap) {
            bits = static_cast<uint16_t>(bits << 1 | (c == '1' ? 1 : 0));
        }
        logged.values.bandgap = bits; // shifted to bit 0: the caller places it
    }
    std::stringstream list(*words == "-" ? "" : *words);
    for (std::string item; std::getline(list, item, ',');) {
        const auto colon = item.find(':');
        if (const auto word =
                colon == std::string::npos ? std::nullopt : ParseHex(item.substr(colon + 1))) {
            logged.values.words.push_back(*word);
        }
    }
    return std::pair{fields[1], logged};
}

std::string CalibrationLog::Append(const Device& device, const FactoryValues& values) const {
    std::string error;
    const std::string path = Path(&error);
    if (path.empty()) {
        return error;
    }
    const std::string folder = path.substr(0, path.rfind('/'));
    if (!MakeFolders(folder, error)) {
        return error;
    }
    struct stat before {};
    const bool existed = ::stat(path.c_str(), &before) == 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0) {
        return "cannot open " + path + ": " + ErrorText(errno);
    }
    const std::string line = LineOf(device, values, Now()) + "\n";
    const bool written = WriteAll(fd, line) && ::fsync(fd) == 0;
    const int failed = errno;
    if (::close(fd) != 0 && written) {
        return "cannot write " + path + ": " + ErrorText(errno);
    }
    if (!written) {
        return "cannot write " + path + ": " + ErrorText(failed);
    }
    if (!existed) {
        // The new file's name must reach the disk too.
        const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    return {};
}

std::optional<LoggedValues> CalibrationLog::LastFor(const Device& device,
                                                    bool calibrationValue) const {
    const std::string path = Path();
    std::ifstream in(path);
    std::optional<LoggedValues> last;
    const uint16_t bits = device.family->factory.configBits;
    for (std::string line; std::getline(in, line);) {
        auto parsed = ParseLine(line, simulated_);
        const FactoryCells& cells = device.family->factory;
        if (parsed && parsed->first == device.name &&
            (!calibrationValue || (parsed->second.values.osccal &&
                                   cells.IsCalibrationValue(*parsed->second.values.osccal)))) {
            last = std::move(parsed->second);
        }
    }
    if (last && last->values.bandgap && bits != 0) {
        // The logged bits back in their place in the configuration word.
        uint16_t placed = 0;
        uint16_t from = *last->values.bandgap;
        for (int n = 0; n < 14; ++n) {
            if (((bits >> n) & 1U) != 0) {
                placed = static_cast<uint16_t>(placed | ((from & 1U) << n));
                from = static_cast<uint16_t>(from >> 1);
            }
        }
        last->values.bandgap = placed;
    }
    return last;
}

const CalibrationLog& UserCalibrationLog() {
    static const CalibrationLog log;
    return log;
}

} // namespace korvex::jobs
