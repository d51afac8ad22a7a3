// The command line of korvex-trace.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace korvex::trace {

enum class Target { Sim, Echo, None };

struct TraceOptions {
    int32_t lpt = 1;
    int32_t delay = 1;
    Target target = Target::Sim;
    uint8_t status = 0x00;
    bool memory = false;
    std::string vcd;     // value change dump written here when set
    std::string command; // erase, reset or program
    std::string file;    // for program
};

// Returns the options, or nothing with `error` set to what is wrong.
std::optional<TraceOptions> ParseTraceOptions(const std::vector<std::string>& args,
                                              std::string& error);

inline constexpr const char* kTraceUsage =
    "usage: korvex-trace [--lpt 1|2] [--delay N] [--target sim|echo|none] [--status HH] "
    "[--memory] [--vcd FILE] erase|reset|program FILE";

} // namespace korvex::trace
