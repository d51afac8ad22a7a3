#include "TraceOptions.h"

#include <cctype>

namespace korvex::trace {

namespace {

bool ParseDecimal(const std::string& text, int32_t low, int32_t high, int32_t& out) {
    if (text.empty() || text.size() > 3) {
        return false;
    }
    int32_t value = 0;
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    if (value < low || value > high) {
        return false;
    }
    out = value;
    return true;
}

bool ParseHexByte(const std::string& text, uint8_t& out) {
    if (text.empty() || text.size() > 2) {
        return false;
    }
    unsigned value = 0;
    for (char c : text) {
        if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        const int digit = std::isdigit(static_cast<unsigned char>(c))
                              ? c - '0'
                              : std::toupper(static_cast<unsigned char>(c)) - 'A' + 10;
        value = value * 16 + static_cast<unsigned>(digit);
    }
    out = static_cast<uint8_t>(value);
    return true;
}

} // namespace

std::optional<TraceOptions> ParseTraceOptions(const std::vector<std::string>& args,
                                              std::string& error) {
    TraceOptions options;
    std::vector<std::string> positional;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        if (arg == "--memory") {
            options.memory = true;
        } else if (arg == "--vcd") {
            if (!hasValue) {
                error = "--vcd needs a file";
                return std::nullopt;
            }
            options.vcd = args[++i];
        } else if (arg == "--lpt" || arg == "--delay" || arg == "--target" || arg == "--status") {
            if (!hasValue) {
                error = arg + " needs a value";
                return std::nullopt;
            }
            const std::string& value = args[++i];
            bool ok = true;
            if (arg == "--lpt") {
                ok = ParseDecimal(value, 1, 2, options.lpt);
            } else if (arg == "--delay") {
                ok = ParseDecimal(value, 0, 100, options.delay);
            } else if (arg == "--status") {
                ok = ParseHexByte(value, options.status);
            } else if (value == "sim") {
                options.target = Target::Sim;
            } else if (value == "echo") {
                options.target = Target::Echo;
            } else if (value == "none") {
                options.target = Target::None;
            } else {
                ok = false;
            }
            if (!ok) {
                error = "bad value for " + arg + ": " + value;
                return std::nullopt;
            }
        } else if (arg.size() > 2 && arg.compare(0, 2, "--") == 0) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else {
            positional.push_back(arg);
        }
    }
    if (positional.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    options.command = positional[0];
    const bool isProgram = options.command == "program";
    if (options.command != "erase" && options.command != "reset" && !isProgram) {
        error = "unknown command " + options.command;
        return std::nullopt;
    }
    if (positional.size() != (isProgram ? 2U : 1U)) {
        error = isProgram ? "program takes one FILE" : options.command + " takes no argument";
        return std::nullopt;
    }
    if (isProgram) {
        options.file = positional[1];
    }
    return options;
}

} // namespace korvex::trace
